// The window-system half of `control`: a placeholder whose behaviour a pluggable
// implementation supplies. The one object-oriented corner of the layer: an implementation
// class with virtual operations, factories that make implementations, a table of factories by
// the control's `.mode`, and the class slots that hand the window-system requests to the
// object's implementation. Every control of this program gets the base implementation, which
// answers every request successfully and paints only the container background; its host
// window (class "TPK_ControlServer") is the Win32 side's (wsimsw/controls/icontrol.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"
#include "wsi/iwindata.h"

// The implementation of one `control` object: the object's ID and the child object whose
// window it made (0 none). The operations in slot order, with the base class's answers.
class YiControlImpl {
  public:
    explicit YiControlImpl(PK_ID object) : object_(object) {}
    virtual ~YiControlImpl() = default;
    YiControlImpl(const YiControlImpl&) = delete;
    YiControlImpl& operator=(const YiControlImpl&) = delete;

    virtual int create(YiTask* task);  // 0: 1
    virtual int attach(YiTask* task);  // 1: 1
    virtual int unmap(YiTask* task);   // 2: 1
    virtual int destroy(YiTask* task); // 3: 1
    // 4: every changed attribute not yet handled is marked done; 1 + their number.
    virtual int setval(YiTask* task);
    virtual int getval(YiTask* task); // 5: 0
    virtual int replay(YiTask* task); // 6: 0
    // 7: `.Size`, `.CalcOrigin`, `.PrefSize`: 0.
    virtual intptr_t sizeInquiry(uint32_t attribute, intptr_t arg);
    // 8: `.wsidata`, `.WinHandle`, `.FocusChildHandle`, `.ChildHandles`: 0.
    virtual uintptr_t windowHandle(uint32_t attribute, intptr_t arg);
    virtual int setFocusChild(PK_ID child); // 9: 0
    virtual PK_ID focusChild();             // 10: 0
    virtual int borderWidth();              // 11: 4 (the hatched ring of the host window)
    // 12: the host window's paint: the container background (a side call).
    virtual void paint(uintptr_t window);
    // 13: the class's `controlfunc`: 0.
    virtual intptr_t controlCall(intptr_t a, intptr_t b, intptr_t c, intptr_t d);

    PK_ID object() const { return object_; }
    PK_ID createdChild() const { return child_; }

  protected:
    PK_ID object_;
    PK_ID child_ = 0;

    friend void YiControlImplDestroy(YiControlImpl* impl);
    friend bool YiControlImplSyncChild(YiControlImpl* impl);
};

// Ends an implementation: the window of the child it made is destroyed, the object's record
// forgets it, and it is freed.
void YiControlImplDestroy(YiControlImpl* impl);
// When the control's child is no longer the one whose window the implementation made, that
// window goes and the new child's is made (remembered when it was). True when they agree after.
bool YiControlImplSyncChild(YiControlImpl* impl);

// Makes implementations. Built once for the whole program: for mode 0 the default factory
// (never entered in the table), for 430..432 the factory of that mode (entered in the table);
// any other mode is an inconsistent call and is not entered.
class YiControlFactory {
  public:
    explicit YiControlFactory(uint32_t mode);
    virtual ~YiControlFactory() = default;
    YiControlFactory(const YiControlFactory&) = delete;
    YiControlFactory& operator=(const YiControlFactory&) = delete;
    // A new implementation for the object, or null.
    virtual YiControlImpl* create(PK_ID object);
};

// The factories by mode; only 430..432 are ever filled.
constexpr size_t YI_CONTROL_MODES = 433;
extern YiControlFactory* YiControlFactoryTable[YI_CONTROL_MODES];

// The implementation for a control object, made by the factory of its `.mode` when there is
// one, else by the default factory (a mode outside 0 and 430..432 is reported first).
YiControlImpl* YiControlMakeImpl(void* object);
// The implementation of a control object, null before its create request.
YiControlImpl* YiControlImplOf(void* object);

// The class slots of `control`: YIHANDLER, YIINQVAL (the portable slot rows) and
// `controlfunc` (object, request, the address of the request's record), which
// YiControlClassSlots puts on the class record.
int YiControlHandler(YiTask* task);
intptr_t YiControlInqval(void* object, uint32_t attribute, intptr_t arg);
intptr_t YiControlCall(void* object, int request, intptr_t arg);
void YiControlClassSlots();

// What the sides do for the portable code: paint the container background of a host window,
// and the layer's default background brush (unrealized).
struct YiControlSideOps {
    void (*paint)(PK_ID object, uintptr_t window);
    uintptr_t (*backgroundBrush)();
};
const YiControlSideOps& YiControlSide();
