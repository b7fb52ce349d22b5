// The Win32 peers of resource objects with native handles (colours, fonts and cursors; tiles
// and images come next): one handler for every kind. A kind keeps each object's handles in a
// part of its own, in a table by identifier from the part's first use, and gives the steps
// that differ:
//   Part                          the handles of one object
//   holds(attribute)              whether the toolkit data of the attribute are the kind's
//   make(object, part)            makes the handles: 1, or 0 when they cannot be made
//   release(part)                 lets the handles go
//   put(attribute, datum, part)   takes the handle the application hands in (0: none)
//   get(attribute, object, part)  the handle handed out to the application
// A kind whose handles do not live from create to destroy gives `create(task)`,
// `destroy(task)` and `changed(object, part)` of its own; a kind may look at the updates of
// a set (`setValues(task)`) before the class `resrc` takes them.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "object/core/thing.h"
#include "pk.h"
#include "wsi/itask.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iobject.h"

template <typename Kind>
class YiPeer {
  public:
    using Part = typename Kind::Part;

    static Part& partOf(void* object) { return parts_[YHeader(object)->id]; }
    // The object's part when it has one (no part is made).
    static Part* find(void* object) {
        const auto it = parts_.find(YHeader(object)->id);
        return it == parts_.end() ? nullptr : &it->second;
    }
    static void forget(void* object) { parts_.erase(YHeader(object)->id); }

    // The class's window-system handler: the kind's steps, and `resrc` for the rest.
    static int handle(YiTask* task) {
        void* object = task->object;
        switch (task->code) {
        case YIT_CREATE: return create(task);
        case YIT_ATTACH: return 1;
        case YIT_DESTROY: return destroy(task);
        case YIT_SETVAL:
            if constexpr (requires { Kind::setValues(task); }) Kind::setValues(task);
            break;
        case YIT_RESCHANGED: return changed(object, partOf(object));
        case YIT_SETTOOLKITDATA:
            if (!Kind::holds(task->attribute)) break;
            Kind::put(task->attribute, task->datum, partOf(object));
            return changed(object, partOf(object));
        case YIT_GETTOOLKITDATA:
            if (!Kind::holds(task->attribute)) break;
            task->datum = Kind::get(task->attribute, object, partOf(object));
            return 1;
        default: break;
        }
        return YiResrcHandler(task);
    }

  private:
    static int create(YiTask* task) {
        if constexpr (requires { Kind::create(task); })
            return Kind::create(task);
        else
            return Kind::make(task->object, partOf(task->object));
    }
    static int destroy(YiTask* task) {
        if constexpr (requires { Kind::destroy(task); }) {
            return Kind::destroy(task);
        } else {
            Kind::release(partOf(task->object));
            forget(task->object);
            return 1;
        }
    }
    // The handles go; the objects that use them take them again when they next ask.
    static int changed(void* object, Part& p) {
        if constexpr (requires { Kind::changed(object, p); }) {
            return Kind::changed(object, p);
        } else {
            Kind::release(p);
            YiResourceTellDialog(object);
            return 1;
        }
    }

    static inline std::unordered_map<PK_ID, Part> parts_;
};
