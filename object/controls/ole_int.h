// Inside the publication of controls: what the writers and look-ups read of a module, a
// control and its members and rules.
#pragma once

#include <string>
#include <vector>

#include "object/controls/ole.h"

struct YStream;

namespace yole {
inline constexpr const char* kModule = "object/control";
inline constexpr const char* kRoot = "HKEY_CLASSES_ROOT";

// The ODL name of a datatype; null for one that is not supported.
const char* odlType(unsigned datatype);

// A module's publication data: label, type library identifier, version and its objects.
struct Publication {
    std::string label;
    std::string uuid; // empty: none
    std::string version;
    std::vector<PK_ID> objects; // defaults, models, children
};
// False for a dead module (InvObjID raised).
bool publicationOf(PK_ID module, Publication* out);

// A control as it is published.
struct Published {
    bool control = false; // of class `control`
    bool server = false;  // in server mode
    bool labelled = false;
    std::string label; // else "Unnamed"
    std::string uuid, interfaceid, name;
};
Published publishedOf(PK_ID object);

struct Member {
    PK_Attribute attribute;
    std::string name;
    PK_Type datatype;
};
std::vector<Member> membersOf(PK_ID object);

struct Param {
    std::string name;
    PK_Type datatype;
    uint8_t direction; // bit 0 input, bit 1 output
};
struct Method {
    PK_ID rule = 0;
    std::string name;
    PK_Type result = DT_void;
    std::vector<Param> params;
};
// The named rules of the object and its models.
std::vector<PK_ID> rulesOf(PK_ID object);
// False for a dead rule or an object of another class.
bool methodOf(PK_ID rule, Method* out);
// Whether every datatype of the method has an ODL name.
bool supported(const Method& m);

// A text file for a writer; null after CannotOpen.
YStream* create(const char* file);
// Closes the stream; false when a write failed.
bool finish(YStream* s);
} // namespace yole

// The writers of one control and of one method (its dispatch number given).
int YOleWriteOdlClass(YStream* s, PK_ID control, unsigned flags);
int YOleWriteOdlMethod(YStream* s, PK_ID rule, int number, unsigned flags);
int YOleWriteRegClass(YStream* s, PK_ID control, const yole::Publication& pub,
                      const YOleOptions* o);
