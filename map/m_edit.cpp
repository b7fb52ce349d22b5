// Text helpers of the emulated classes: a host text cut into lines, and whole files read for
// the file attributes and written for writefile. The file attributes reach any file the
// server can: the host names it.
#include "map/m_edit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "map/m_error.h"

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// The size of an open regular file, false when it cannot be had.
bool file_size(std::FILE* f, uint64_t* size) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

} // namespace

std::vector<std::string_view> text_split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        line = line.substr(0, line.find('\r'));
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

int text_file_read(const char* module, const char* name, std::string* out) {
    file_ptr f(std::fopen(name, "rb"));
    if (!f) return map_error(module, __LINE__, MAP_NOLOAD, "Unable to open file");
    uint64_t size = 0;
    if (!file_size(f.get(), &size))
        return map_error(module, __LINE__, MAP_NOLOAD, "Unable to stat file");
    try {
        if (size > out->max_size()) throw std::bad_alloc();
        out->assign(static_cast<size_t>(size), '\0');
    } catch (const std::bad_alloc&) {
        return map_error(module, __LINE__, MAP_NOLOAD, "Unable to allocate memory");
    }
    if (size && std::fread(out->data(), 1, out->size(), f.get()) != out->size()) {
        out->clear();
        return map_error(module, __LINE__, MAP_NOLOAD, "Unable to read file content");
    }
    return MAP_OK;
}

int text_file_write(const char* module, const char* name, std::string_view text) {
    std::FILE* raw = std::fopen(name, "w");
    if (!raw) return map_error(module, __LINE__, MAP_NOLOAD, "Unable to open file");
    const bool written = std::fwrite(text.data(), 1, text.size(), raw) == text.size();
    if (std::fclose(raw) != 0 || !written)
        return map_error(module, __LINE__, MAP_NOLOAD, "Unable to write file content");
    return MAP_OK;
}

size_t text_longest_line(std::string_view text) {
    size_t longest = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}
