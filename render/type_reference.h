#ifndef ZUNT_RENDER_TYPE_REFERENCE_H
#define ZUNT_RENDER_TYPE_REFERENCE_H

#include <cstdint>

#include "world/types/object_type_registry.h"

class ObjectType;

// A drawing part's link to its object type. A held type has its sprites loaded and counts this
// holder in its refCount until the holder lets go; the last holder to let go unloads the
// sprites. A watched type is only pointed at (a creature keeps its own sprites). Either way the
// type is given out only while the registry has not deleted its types since (see
// ObjectTypeRegistry::getGeneration), so a thing that outlives a reload never touches a freed
// type.
class TypeReference {
public:
    TypeReference() = default;
    ~TypeReference();
    TypeReference(const TypeReference&) = delete;
    TypeReference& operator=(const TypeReference&) = delete;

    // Lets go of the type held before, then loads the type's sprites and counts this holder.
    // Null holds nothing.
    void hold(ObjectType* type);
    // Lets go of the type held before, then points at this one without counting.
    void watch(ObjectType* type);
    // Lets go of the type: a held one is counted down and unloads its sprites at 0.
    void reset();

    // The type, or null when there is none or the registry has deleted its types since.
    ObjectType* get() const { return m_generation == ObjectTypeRegistry::getGeneration() ? m_type : nullptr; }
    ObjectType* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    ObjectType* m_type = nullptr;
    // Registry generation when the type was taken.
    uint32_t m_generation = 0;
    bool m_counted = false;
};

#endif
