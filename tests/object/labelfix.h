// A fixture for labels and label paths: a module object with the module's record layout (so
// that it owns a label table) and test nodes that keep their children, carry a label and
// resolve one pending path when they are finished; links are bare records of the link class.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "file/error.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "objtest.h"

struct TestNodeObject {
    YObjectHeader header;
    PK_ID parent;
    PK_ID label;
    YIdVector children;
    uint32_t path;   // a pending path that YM_FINISH resolves and drops
    PK_ID found;     // what it resolved to
    int finishCalls; // YM_FINISH messages seen
    uint16_t growTo; // a record size that YM_FINISH asks for, 0 for none
};
extern YClassRecord TestLabelModuleClass, TestNodeClass;

// Records of a binary dialog file kept in memory: installed as YLabelRecords, they keep
// what is written and deliver it again in order, the way the file's reader does (a record
// the writer skipped comes back empty). A test may change them between writing and reading,
// or make the n-th read fail.
struct LabelRecord {
    uint16_t type;
    uint32_t value;
    std::vector<uint8_t> bytes;
};
struct LabelRecordFile {
    std::vector<LabelRecord> records;
    size_t next = 0;      // the record the next read delivers
    long failReadAt = -1; // the read (0-based) that fails, -1 for none
    long reads = 0;
    bool failWrites = false;
    // Installs the file as the engine's record framing; the destructor takes it out.
    LabelRecordFile();
    ~LabelRecordFile();
    LabelRecordFile(const LabelRecordFile&) = delete;
    LabelRecordFile& operator=(const LabelRecordFile&) = delete;
    void Rewind() { next = 0, reads = 0; }
};

class LabelTest : public ObjectTest {
  public:
    // A path of (name, index) steps on a holder.
    using Steps = std::vector<std::pair<const char*, int>>;

  protected:
    void SetUp() override;
    void TearDown() override;

    // A new module object (object 1 of a new module), held locked until DropModule.
    PK_ID NewModule();
    void DropModule(PK_ID module);
    // A node under a parent (default: the module), bound to the label of `name` when given.
    PK_ID Node(const char* name, PK_ID parent = 0);
    // A link object of the module, bound to the label of `name` when given.
    PK_ID Link(const char* name);
    TestNodeObject* NodeOf(PK_ID id);
    YLabelTable* Table(PK_ID module = 0);
    // The label of a name, defined (one more holder) when it is new.
    PK_ID Label(const char* name) { return YLabelDefine(mod_, name, 0, 0); }
    uint32_t Path(PK_ID holder, const Steps& steps);
    PK_ErrorCode TopError() const;            // the newest record's code, 0 for none
    std::vector<PK_ErrorCode> Errors() const; // every code, newest first
    void ClearErrors() { YErrorStackClear(); }

    PK_ID mod_ = 0;

  private:
    std::vector<std::pair<PK_ID, void*>> modules_;
    std::vector<std::pair<PK_ID, void*>> links_;
};
