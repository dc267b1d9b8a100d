#pragma once
// Varn::Toolkit::PooledObjectListener — implemented by components that live on a
// pooled copy (or below it) and need to know when the copy changes hands.
//
// PooledObject::Use and PooledObject::Release call these on every listener found
// on the copy and its descendants by the default component search (the copy itself
// always; descendants only when their own active flag is set).
namespace Varn::Toolkit {

class PooledObjectListener {
public:
    virtual ~PooledObjectListener() = default;

    /// The object has been given back to its pool (it is already inactive and parked).
    virtual void OnRelease() = 0;
    /// The object has been taken from its pool for a new use.
    virtual void OnReset() = 0;
};

}  // namespace Varn::Toolkit
