/*
 * Takes and lets go of object types, with reset first in hold and watch so that one link never
 * carries two counts.
 */
#include "render/type_reference.h"

#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

TypeReference::~TypeReference()
{
    reset();
}

void TypeReference::hold(ObjectType* type)
{
    reset();
    if (!type)
        return;
    type->loadGfx();
    ++type->refCount;
    m_type = type;
    m_generation = ObjectTypeRegistry::getGeneration();
    m_counted = true;
}

void TypeReference::watch(ObjectType* type)
{
    reset();
    m_type = type;
    m_generation = ObjectTypeRegistry::getGeneration();
}

void TypeReference::reset()
{
    // get gives null once the registry has deleted its types, so a freed type's count stays
    // untouched.
    ObjectType* type = get();
    if (type && m_counted && type->refCount > 0 && --type->refCount == 0)
        type->unloadGfx();
    m_type = nullptr;
    m_counted = false;
}
