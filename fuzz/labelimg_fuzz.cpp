// Fuzz target for label tables read from binary dialog files. The first byte picks the mode:
// even, the rest is a list of records (type u16, value u32, length u16, bytes) read as they
// come; odd, the rest is a list of (offset u16, byte) changes and a cut applied to the records
// of a sound table that a module of a dozen labels wrote. Whatever is read is then used:
// every name is looked up, resolved and printed, and the table rebased; then everything the
// engine made is freed, so that a leak shows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "fuzz_frame.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"

namespace {
struct Record {
    uint16_t type;
    uint32_t value;
    std::vector<uint8_t> bytes;
};

std::vector<Record> records;
size_t next = 0;

int writeRecord(uint16_t type, uint32_t value, const void* payload, uint32_t length, int force) {
    if (!force && !value && !length) return 1;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    records.push_back(Record{type, value, std::vector<uint8_t>(bytes, bytes + length)});
    return 1;
}

void* readRecord(uint16_t* type, uint32_t* value, uint32_t* length, uint16_t expected) {
    *type = expected;
    *value = *length = 0;
    if (next >= records.size()) return YMemAlloc(0);
    const Record& r = records[next++];
    *type = r.type;
    *value = r.value;
    *length = static_cast<uint32_t>(r.bytes.size());
    void* block = YMemAlloc(r.bytes.size());
    if (block && !r.bytes.empty()) std::memcpy(block, r.bytes.data(), r.bytes.size());
    return block;
}

PK_ID newModule() {
    YCreateArgs args;
    args.cls = &YModuleClassRec;
    return YObjectCreate(&args);
}

// The records of a sound table, made once.
std::vector<Record> soundTable() {
    PK_ID module = newModule();
    static const char* const kNames[] = {"Alpha", "Beta",  "Gamma", "Delta", "Epsilon", "Zeta",
                                         "Eta",   "Theta", "Iota",  "Kappa", "Lambda",  "My"};
    for (const char* name : kNames) YLabelDefine(module, name, 0, 0);
    YLabelCreateDummy(module);
    records.clear();
    YLabelTableWrite(module);
    YObjectDelete(module, 0, 1, 0, 1);
    return records;
}

uint32_t take(const uint8_t*& p, const uint8_t* end, unsigned width) {
    uint32_t v = 0;
    for (unsigned k = 0; k < width && p < end; ++k) v |= uint32_t{*p++} << (8 * k);
    return v;
}

void parseRecords(const uint8_t* p, const uint8_t* end) {
    records.clear();
    while (p < end) {
        Record r;
        r.type = static_cast<uint16_t>(take(p, end, 2));
        r.value = take(p, end, 4);
        size_t length = take(p, end, 2);
        length = std::min(length, static_cast<size_t>(end - p));
        r.bytes.assign(p, p + length);
        p += length;
        records.push_back(std::move(r));
    }
}

void mutate(const std::vector<Record>& sound, const uint8_t* p, const uint8_t* end) {
    records = sound;
    size_t cut = take(p, end, 1);
    if (cut && cut <= records.size()) records.resize(records.size() - (cut % (records.size() + 1)));
    while (end - p >= 3 && !records.empty()) {
        uint32_t at = take(p, end, 2);
        uint8_t byte = static_cast<uint8_t>(take(p, end, 1));
        Record& r = records[at % records.size()];
        if (r.bytes.empty())
            r.value ^= byte;
        else
            r.bytes[(at >> 4) % r.bytes.size()] = byte;
    }
}

// Uses a table that was read: every printed name is looked up and its label resolved.
void use(PK_ID module) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YLabelTablePrint(s, module);
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    std::string names(text ? text : "", text ? length : 0);
    YStreamClose(s);
    for (size_t at = 0, end; at < names.size(); at = end + 1) {
        end = names.find('\n', at);
        if (end == std::string::npos) end = names.size();
        PK_ID label = YLabelLookup(module, names.substr(at, end - at).c_str());
        if (!label) continue;
        if (!YLabelName(label)) __builtin_trap();
        YLabelResolve(label, 0);
        YLabelBoundCount(label);
    }
    YLabelTableRebase(module);
    YLabelDefine(module, "Fresh", 0, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<Record> sound = [] {
        YClassInit();
        YLabelRecords = YLabelRecordIO{writeRecord, readRecord};
        return soundTable();
    }();
    return YFuzzCaptured([&] {
        if (size && (data[0] & 1))
            mutate(sound, data + 1, data + size);
        else
            parseRecords(data + (size ? 1 : 0), data + size);
        next = 0;
        PK_ID module = newModule();
        if (module) {
            if (YLabelTableRead(module)) use(module);
            YObjectDelete(module, 0, 1, 0, 1);
        }
        if (YModuleCount() != 0) __builtin_trap();
    });
}
