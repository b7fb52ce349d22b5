// Definitions of user-defined attributes as far as the member store needs them: the meta
// attributes that create, retype, resize and delete members and make them shadows, the
// passing of a model's definitions to its instances, the item order taken from a model,
// shadow targets, and the queries of the userdata class about its lists and memory.
#pragma once

#include <cstdint>

#include "object/core/dispatch.h"
#include "object/core/userdata.h"
#include "pk.h"

// Get, set and reset of the meta attributes (`.type`, `.count`, `.size`, `.repos_id`,
// `.convformat`, the shadow attributes, `.itemcount`, `.index`, `.membercount`, `.member`,
// `.itemorder`): 1 handled, 0 failed, -1 not a meta attribute.
int YUserDefMeta(YMessage* msg);

// Brings the member of the label in every instance below the object in line with the
// object's definition where the instance's member follows its model.
void YUserPropagateDef(void* object, PK_Attribute attr);
// Deletes a member the object holds; members of instances go as well where they depend
// on it. 1 when a member was deleted.
int YUserDeleteMember(void* object, PK_Attribute attr);
// Puts the item order of the object's model in front of its own.
void YUserInheritOrder(void* object);
// Takes the item order of the object's model off the front of its own (before the object
// changes its model).
void YUserDropOrder(void* object);
// The object a shadow member stands for (0 when none, or after NoParent / InvObjID): its
// resolved object; else the object stored in it (a stored label path resolved first), or,
// for a shadow named relative to the instance, the object that plays its part in the
// holder's tree, which is kept as the resolved object (userresolve.cpp).
PK_ID YUserShadowResolve(void* object, YUserAttrEntry* entry);

// Methods of the userdata class (YM_CALLMETHOD: `:insert`, `:delete`, `:clear`, `:exchange`,
// `:move`, `:index`, `:has`): 1 done, 0 failed, -1 not one of them.
int YUserMethod(YMessage* msg);

// Queries of the userdata class beyond its lists: true when answered.
bool YUserDefQuery(void* object, PK_Attribute query, intptr_t arg, intptr_t* answer);
// Bytes the userdata part holds outside the record.
long YUserDefMemory(void* object);
