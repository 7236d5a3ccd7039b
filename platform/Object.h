#pragma once
// Root of the class-library style classes that derive from a common object.
class CObject {
public:
    virtual ~CObject() = default;
};
