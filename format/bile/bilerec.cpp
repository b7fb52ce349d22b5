// The record framing of binary dialog files: the writer of records and the reader with one
// record of look-ahead and one held back. Invariant of the reader: the header of the next
// record in the stream has always been read already.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/lebytes.h"
#include "file/stream.h"
#include "format/bile/bile.h"

namespace {

constexpr const char* kModule = "file/bile";
// Payloads are read in steps of at most this many bytes, so a length the file claims costs
// memory only as far as the stream delivers bytes.
constexpr uint32_t kReadStep = 16u * 1024;

// A record already read whole (header and payload) and kept back because the reader asked for a
// different tag; data is owned by the state until it is delivered or the read ends.
struct Held {
    uint16_t type = 0;
    uint32_t value = 0;
    uint32_t length = 0;
    void* data = nullptr;
};

// The state of one writer and one reader at a time. The reader always holds the next record's
// header in ahead. nextType is the type the next call delivers: the held record's type while one
// is held, else the type in ahead.
struct BilerecState {
    YStream* out = nullptr;
    YStream* in = nullptr;
    uint16_t kind = 1;
    YBileRecordHeader ahead;
    uint16_t nextType = 0;
    Held held;
    bool holding = false;
};
BilerecState bilerecState;

// Reads the next header and leaves the stream at its payload; false when there is no stream or
// fewer bytes than a full header remain.
bool readAhead() {
    uint8_t raw[YBILE_RECORD_HEADER_SIZE];
    if (!bilerecState.in || YStreamRead(bilerecState.in, raw, sizeof raw) != sizeof raw)
        return false;
    bilerecState.ahead = YBileRecordHeaderDecode(raw);
    return true;
}

// The payload of the record read ahead; null with the error raised.
void* readPayload(uint32_t length) {
    if (length > YBILE_MAX_RECORD) {
        Y_RAISE(YE_XBinaryReadFailed, 1);
        return nullptr;
    }
    // The block starts at most one step long and grows only once it is full. For a 40000-byte
    // length: 16384, then 32768, then exactly 40000.
    uint32_t room = length < kReadStep ? length : kReadStep;
    void* block = YMemAlloc(room);
    if (!block) return nullptr; // AllocFail raised, stack cleared
    uint32_t got = 0;
    while (got < length) {
        if (got == room) {
            // Once less than a full room remains (length below twice the room), the block grows to
            // exactly the length rather than doubling.
            uint32_t grown = length - room < room ? length : room * 2;
            void* moved = YMemRealloc(block, grown);
            if (!moved) return YMemFree(block);
            block = moved;
            room = grown;
        }
        size_t n = YStreamRead(bilerecState.in, static_cast<char*>(block) + got, room - got);
        // A stream that ends before the claimed length fails the read; the partial block is freed.
        if (n == 0) {
            Y_RAISE(YE_XBinaryReadFailed, 1);
            return YMemFree(block);
        }
        got += static_cast<uint32_t>(n);
    }
    return block;
}

// Hands the record's fields to the caller, and with them ownership of its data block.
void* deliver(uint16_t* type, uint32_t* value, uint32_t* length, const Held& r) {
    *type = r.type;
    *value = r.value;
    *length = r.length;
    return r.data;
}

// Stands in for a record the writer skipped: the expected type, value 0, length 0 and a zero-byte
// block the caller frees like any other.
void* deliverEmpty(uint16_t* type, uint32_t* value, uint32_t* length, uint16_t expected) {
    return deliver(type, value, length, Held{expected, 0, 0, YMemAlloc(0)});
}

void* readFails() {
    YReport('E', "YBileRead FAILS");
    return nullptr;
}

} // namespace

// Length at byte 0 and value at byte 4, both through YStore32; the type's low byte goes first at
// byte 8. Decode reads the same layout back.
void YBileRecordHeaderEncode(const YBileRecordHeader& h, uint8_t out[YBILE_RECORD_HEADER_SIZE]) {
    YStore32(out, h.length);
    YStore32(out + 4, h.value);
    out[8] = static_cast<uint8_t>(h.type);
    out[9] = static_cast<uint8_t>(h.type >> 8);
}

YBileRecordHeader YBileRecordHeaderDecode(const uint8_t in[YBILE_RECORD_HEADER_SIZE]) {
    YBileRecordHeader h;
    h.length = YLoad32(in);
    h.value = YLoad32(in + 4);
    h.type = static_cast<uint16_t>(in[8] | in[9] << 8);
    return h;
}

uint16_t YBileKind() {
    return bilerecState.kind;
}

void YBileWriteBegin(YStream* s, uint16_t kind) {
    bilerecState.out = s;
    bilerecState.kind = kind;
}

void YBileSetKind(uint16_t kind) {
    bilerecState.kind = kind;
}

int YBileWriteHeader(PK_ID object) {
    uint8_t raw[YBILE_HEADER_SIZE];
    YBileHeaderEncode(YBileHeaderOf(bilerecState.kind, object), raw);
    if (bilerecState.out && YStreamWrite(bilerecState.out, raw, sizeof raw) == sizeof raw) return 1;
    Y_RAISE(YE_XXXX, 0);
    return 0;
}

void YBileWriteEnd() {
    bilerecState.out = nullptr;
}

int YBileWriteRecord(uint16_t type, uint32_t value, const void* payload, uint32_t length,
                     int force) {
    // A record with no value and no payload is not written unless forced. The reader answers such
    // a tag with an empty block (deliverEmpty), so skipping it loses nothing.
    if (!force && length == 0 && value == 0) return 1;
    uint8_t raw[YBILE_RECORD_HEADER_SIZE];
    YBileRecordHeaderEncode(YBileRecordHeader{length, value, type}, raw);
    bool ok = bilerecState.out && YStreamWrite(bilerecState.out, raw, sizeof raw) == sizeof raw &&
              (length == 0 || YStreamWrite(bilerecState.out, payload, length) == length);
    if (ok) return 1;
    YReport('E', "Write error on binary file");
    Y_RAISE(YE_XXXX, 0);
    return 0;
}

int YBileWriteFileEnd() {
    // Forced, since the end record carries neither value nor payload and would otherwise be
    // skipped.
    if (YBileWriteRecord(YBILE_END_FILE, 0, nullptr, 0, 1)) return 1;
    YReport('E', "BILE: Write failure");
    return 0;
}

int YBileReadBegin(YStream* s) {
    // Frees any record held back from an earlier read before the new stream is taken.
    YBileReadEnd();
    bilerecState.in = s;
    // Reading the first header here sets up the look-ahead invariant; on failure the stream is
    // dropped, so a later YBileRead raises.
    if (!readAhead()) {
        bilerecState.in = nullptr;
        return 0;
    }
    bilerecState.nextType = bilerecState.ahead.type;
    return 1;
}

void YBileReadEnd() {
    if (bilerecState.holding) YMemFree(bilerecState.held.data);
    bilerecState.held = Held{};
    bilerecState.holding = false;
    bilerecState.in = nullptr;
    bilerecState.ahead = YBileRecordHeader{};
    bilerecState.nextType = 0;
}

uint16_t YBileNextType() {
    return bilerecState.nextType;
}

// True when a record is held back under another tag: the writer skipped this tag. Callers then
// read nothing, and the held record stays for its own tag. Tag 0 never counts as skipped.
bool YBileSkipped(uint16_t tag) {
    return bilerecState.holding && tag && tag != bilerecState.held.type;
}

void* YBileRead(uint16_t* type, uint32_t* value, uint32_t* length, uint16_t expected) {
    if (bilerecState.holding) {
        // The held record stays held, and nextType keeps reporting it.
        if (expected && expected != bilerecState.held.type)
            return deliverEmpty(type, value, length, expected);
        bilerecState.holding = false;
        // The header after the held record was already read when it was taken, so the look-ahead
        // is still valid.
        bilerecState.nextType = bilerecState.ahead.type;
        return deliver(type, value, length, bilerecState.held);
    }
    if (!bilerecState.in) {
        Y_RAISE(YE_XBinaryReadFailed, 1);
        return readFails();
    }
    Held record{bilerecState.ahead.type, bilerecState.ahead.value, bilerecState.ahead.length,
                nullptr};
    record.data = readPayload(record.length);
    if (!record.data) return readFails();
    // The next header is read before the record is delivered, keeping the invariant; if it fails,
    // the payload just read is freed.
    if (!readAhead()) {
        Y_RAISE(YE_XBinaryReadFailed, 1);
        YMemFree(record.data);
        return readFails();
    }
    // A record of another tag means the expected one was skipped. It is kept for a later call, and
    // the caller gets an empty block.
    if (expected && expected != record.type) {
        bilerecState.held = record;
        bilerecState.holding = true;
        bilerecState.nextType = record.type;
        return deliverEmpty(type, value, length, expected);
    }
    bilerecState.nextType = bilerecState.ahead.type;
    return deliver(type, value, length, record);
}
