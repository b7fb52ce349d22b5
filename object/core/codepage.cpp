// Conversion between the internal code page and the others: one job walks the source
// character by character, handles '&' mnemonic markers, and writes through a copy, a line-end
// or a table rule into a given buffer, a growing one of its own, or only a count.
#include "object/core/codepage.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/text.h"

namespace {
constexpr const char* kModule = "object/text";

// The page set by YCodePageSetActive; 0 means strings cross unconverted.
int activePage = 0;

enum class CodepageRule { Copy, Ascii, CrlfOut, CrlfIn, Table };

// The pages that convert to and from page 0; any other number, such as 5, is refused.
bool converts(int page) {
    switch (page) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 14:
    case 15: return true;
    default: return false;
    }
}

// The output side of a job.
class Sink {
  public:
    explicit Sink(YCodePageJob* job) : job_(job) {}
    bool failed() const { return failed_; }

    // A count-only job (write 0) just advances length; a writing job grows or fails when length
    // reaches capacity, and once failed every later put is ignored.
    void put(unsigned char c) {
        if (failed_) return;
        if (job_->write && job_->length >= job_->capacity && !grow()) return;
        if (job_->write) job_->buffer[job_->length] = static_cast<char>(c);
        ++job_->length;
    }
    void put(const char* text) {
        while (*text) put(static_cast<unsigned char>(*text++));
    }
    // The terminating NUL (not counted).
    void finish() {
        // The NUL needs one byte past length, so an exactly filled buffer still has to grow; a
        // count-only job writes none.
        if (failed_ || !job_->write) return;
        if (job_->length >= job_->capacity && !grow()) return;
        job_->buffer[job_->length] = '\0';
    }

  private:
    bool grow() {
        if (!job_->allocate) return fail();
        // Grows by half plus one, e.g. 10 bytes to 16; a caller's own buffer never grows, so
        // running out of it fails the job.
        size_t capacity = job_->capacity + job_->capacity / 2 + 1;
        void* grown = YMemRealloc(job_->buffer, capacity);
        if (!grown) return fail();
        job_->buffer = static_cast<char*>(grown);
        job_->capacity = capacity;
        return true;
    }
    bool fail() {
        failed_ = true;
        return false;
    }

    YCodePageJob* job_;
    bool failed_ = false;
};

void putThroughTable(Sink& sink, const YCodePageTable* table, unsigned char c, bool drop) {
    // A byte below the table's range passes only when it is 7-bit and the table lets ASCII pass;
    // otherwise it becomes the default character.
    if (c < table->first) {
        sink.put(c < 0x80 && table->asciiPasses ? c : table->defaultChar);
        return;
    }
    // The range is inclusive: with first 0x80 and count 0x7F the entries cover 0x80 through 0xFF.
    if (c > table->first + table->count) return; // above the range: dropped
    const YCodePageEntry& entry = table->entries[c - table->first];
    if ((entry.flags & YCP_DROP) && drop) return;
    // A pooled entry writes a whole string from the pool, so the output can be longer than the
    // source.
    if (entry.flags & YCP_POOL)
        sink.put(table->pool + entry.value);
    else
        sink.put(entry.value);
}

// Converts one source character; `next` is the one after it (0 at the end).
void putConverted(Sink& sink, CodepageRule rule, const YCodePageTable* table, unsigned char c,
                  unsigned char next, bool drop) {
    switch (rule) {
    case CodepageRule::Copy: sink.put(c); break;
    case CodepageRule::Ascii:
        if (c < 0x80) sink.put(c);
        break;
    case CodepageRule::CrlfOut:
        // Each LF gets a CR before it, so each line end adds one byte to the output.
        if (c == '\n') sink.put('\r');
        sink.put(c);
        break;
    case CodepageRule::CrlfIn:
        // Only a CR directly followed by LF is removed; a lone CR stays.
        if (c != '\r' || next != '\n') sink.put(c);
        break;
    case CodepageRule::Table: putThroughTable(sink, table, c, drop); break;
    }
}

// `out` means from page 0. Page 1 drops 8-bit bytes on the way out and copies them on the way in;
// pages 2, 8, 14 and 15 fall to Copy both ways.
CodepageRule codepageRuleOf(int page, bool out) {
    switch (page) {
    case 1: return out ? CodepageRule::Ascii : CodepageRule::Copy;
    case 6: return out ? CodepageRule::CrlfOut : CodepageRule::CrlfIn;
    case 3:
    case 4:
    case 7:
    case 9: return CodepageRule::Table;
    default: return CodepageRule::Copy;
    }
}

// The single byte a table gives for a byte, or -1 when it gives none (in-place conversion).
int tableByte(const YCodePageTable* table, unsigned char c) {
    // In-place conversion writes one byte per byte, so a pooled string or a result equal to the
    // default character counts as no conversion.
    if (c < table->first) return c < 0x80 && table->asciiPasses ? c : -1;
    if (c > table->first + table->count) return -1;
    const YCodePageEntry& entry = table->entries[c - table->first];
    if ((entry.flags & YCP_POOL) || entry.value == table->defaultChar) return -1;
    return entry.value;
}

// Code pages are bytes: a number outside does not convert.
bool pageNumbers(int from, int to) {
    // Both numbers must fit the job's uint8_t fields; a page of 256 would otherwise wrap to 0, the
    // internal page.
    if (from >= 0 && from <= 0xFF && to >= 0 && to <= 0xFF) return true;
    Y_RAISE(YE_UnsupCodePage, 0);
    return false;
}

bool octal(char c) {
    return c >= '0' && c <= '7';
}

// Writes a byte as a backslash and three octal digits.
void putOctal(char* at, unsigned char c) {
    // Example: 0x7C (124) gives the digits 1, 7 and 4 after the backslash. Exactly four bytes are
    // written, with no NUL.
    at[0] = '\\';
    at[1] = static_cast<char>('0' + (c >> 6));
    at[2] = static_cast<char>('0' + ((c >> 3) & 7));
    at[3] = static_cast<char>('0' + (c & 7));
}
} // namespace

int YCodePageConvert(YCodePageJob* job) {
    // Exactly one side must be page 0, and the other side picks the rule and table; 0 to 0 or 3 to
    // 4 fails.
    bool out = job->from == 0;
    int page = out ? job->to : job->from;
    if ((job->from == 0) == (job->to == 0) || !converts(page)) {
        Y_RAISE(YE_UnsupCodePage, 0);
        return 0;
    }
    const auto* source = reinterpret_cast<const unsigned char*>(job->source ? job->source : "");
    job->length = 0;
    job->mnemonicChar = 0;
    job->mnemonicPos = -1;
    // Only a writing job without a buffer allocates, starting at the source length plus the NUL,
    // which Sink grows when line ends or pool strings need more.
    job->allocate = job->write && !job->buffer;
    if (job->allocate) {
        job->capacity = std::strlen(job->source ? job->source : "") + 1;
        if (!(job->buffer = static_cast<char*>(YMemAlloc(job->capacity)))) return 0;
    }
    CodepageRule rule = codepageRuleOf(page, out);
    const YCodePageTable* table = YCodePageTableOf(page, out);
    Sink sink(job);
    for (size_t k = 0; source[k] && !sink.failed(); ++k) {
        // Reading k+1 stays inside the string: source[k] is not the NUL, so at worst next is the
        // terminator.
        unsigned char c = source[k], next = source[k + 1];
        // With mnemonics on, '&&' writes one '&' and skips the second; '&x' records x and the
        // source offset of its '&' (a later one replaces an earlier one), writes the marker if any
        // and no '&', then converts x on the next turn. A final '&' converts like any byte.
        if (job->mnemonic && c == '&' && next) {
            if (next == '&') {
                sink.put('&');
            } else {
                job->mnemonicChar = next;
                job->mnemonicPos = static_cast<int32_t>(k);
                if (job->marker) sink.put(job->marker);
                continue; // the marked character is converted as usual
            }
            ++k;
            continue;
        }
        putConverted(sink, rule, table, c, next, job->drop);
    }
    sink.finish();
    if (!sink.failed()) return 1;
    // Only an allocated buffer is freed; a caller's buffer keeps the bytes written before the
    // failure.
    if (job->allocate) job->buffer = static_cast<char*>(YMemFree(job->buffer));
    return 0;
}

size_t YCodePageInPlace(char* string, int from, int to, int escapes) {
    Y_ASSERT((from == 0) != (to == 0), kModule);
    if (!string) return 0;
    // The table is looked up for the non-zero page, in the out direction when converting from page
    // 0.
    const YCodePageTable* table = YCodePageTableOf(from ? from : to, from == 0);
    if (!table) return std::strlen(string);
    size_t r = 0, w = 0;
    while (string[r]) {
        auto c = static_cast<unsigned char>(string[r]);
        if (escapes && c == '\\') {
            const char* e = string + r + 1;
            if (*e == '\\') { // an escaped backslash stays as it is
                string[w++] = string[r++];
                string[w++] = string[r++];
                continue;
            }
            int value = -1;
            // A first digit of at most '3' keeps the value within 0377 (255); e.g. backslash 351
            // gives 3*64+5*8+1 = 233. The && chain stops at a NUL, so no read passes the string's
            // end.
            if (octal(e[0]) && octal(e[1]) && octal(e[2]) && e[0] <= '3')
                value = (e[0] - '0') * 64 + (e[1] - '0') * 8 + (e[2] - '0');
            // Only escaped bytes of 0x80 and above are converted; an escaped 7-bit byte falls to
            // the keep path below.
            int converted =
                value >= 0x80 ? tableByte(table, static_cast<unsigned char>(value)) : -1;
            if (converted >= 0x80) {
                string[w++] = static_cast<char>(converted);
                r += 4;
                continue;
            }
            if (converted >= 0) { // a 7-bit stand-in ('|', '"' ...) keeps the escaped form
                putOctal(string + w, static_cast<unsigned char>(converted));
                w += 4;
                r += 4;
                continue;
            }
            // A backslash not followed by three octal digits is copied alone, and the next byte is
            // handled on the next turn.
            size_t keep = value >= 0 ? 4 : 1; // the escape, or the lone backslash, stays
            for (size_t k = 0; k < keep; ++k) string[w++] = string[r++];
            continue;
        }
        int converted = tableByte(table, c);
        // Each plain byte yields one byte, so the result is never longer than the input and can be
        // written over it.
        string[w++] = static_cast<char>(converted >= 0 ? converted : table->defaultChar);
        ++r;
    }
    string[w] = '\0';
    return w;
}

int YCodePageActive() {
    return activePage;
}

int YCodePageSetActive(int page) {
    if (page != 0 && !converts(page)) {
        Y_RAISE(YE_UnsupCodePage, 0);
        return 0;
    }
    activePage = page;
    return 1;
}

// --- text conversions ---------------------------------------------------------------------

char* YTextConvert(const char* string, char* buffer, size_t capacity, int from, int to) {
    // Without a buffer the result is allocated; a given buffer that is too small makes this answer
    // null.
    if (!pageNumbers(from, to)) return nullptr;
    YCodePageJob job;
    job.source = string;
    job.buffer = buffer;
    job.capacity = buffer ? capacity : 0;
    job.from = static_cast<uint8_t>(from);
    job.to = static_cast<uint8_t>(to);
    return YCodePageConvert(&job) ? job.buffer : nullptr;
}

char* YTextGetConverted(PK_ID text, int language, char* buffer, size_t capacity, int to,
                        int* mnemonicPosition, int* mnemonicChar, char marker, int drop) {
    *mnemonicChar = 255;
    *mnemonicPosition = 0;
    if (!pageNumbers(0, to)) return nullptr;
    YCodePageJob job;
    // The job's from stays 0: the text's string of the given language is converted out of the
    // internal page.
    job.source = YTextGetString(text, language);
    job.buffer = buffer;
    job.capacity = buffer ? capacity : 0;
    job.to = static_cast<uint8_t>(to);
    job.mnemonic = 1;
    job.marker = static_cast<uint8_t>(marker);
    job.drop = drop ? 1 : 0;
    if (!YCodePageConvert(&job)) return nullptr;
    *mnemonicChar = job.mnemonicChar;
    *mnemonicPosition = job.mnemonicPos;
    return job.buffer;
}
