// Helpers shared by the dispatch modules: a held lock and the message skeleton.
#pragma once

#include "object/class.h"
#include "object/dispatch.h"
#include "object/slot.h"
#include "object/thing.h"

namespace ydispatch {

constexpr const char* kModule = "object/dispatch";

// A locked object, unlocked when the holder goes out of scope.
class Held {
  public:
    Held() = default;
    Held(PK_ID id, void* object) : id_(id), object_(object) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held(Held&& other) noexcept : id_(other.id_), object_(other.object_) {
        other.object_ = nullptr;
    }
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            release();
            id_ = other.id_;
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }
    ~Held() { release(); }
    // Locks a live object (an internal error for a dead ID).
    static Held lock(PK_ID id) { return Held(id, YObjectLock(id)); }
    // Locks when the ID is alive; empty otherwise.
    static Held tryLock(PK_ID id) { return Held(id, id ? YObjectTryLock(id) : nullptr); }
    void release() {
        if (object_) YObjectUnlock(id_, object_);
        object_ = nullptr;
    }
    explicit operator bool() const { return object_ != nullptr; }
    void* object() const { return object_; }
    PK_ID id() const { return id_; }
    YClassRecord* cls() const { return YHeader(object_)->cls; }

  private:
    PK_ID id_ = 0;
    void* object_ = nullptr;
};

// A message of the given number for a locked object.
inline YMessage message(int16_t number, const Held& held) {
    YMessage msg;
    msg.number = number;
    msg.id = held.id();
    msg.object = held.object();
    return msg;
}

inline int send(YMessage& msg) {
    return YHeader(msg.object)->cls->classfunc(&msg);
}

} // namespace ydispatch
