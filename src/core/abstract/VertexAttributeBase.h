#pragma once

#include "core/abstract/GeometricPropertyBase.h"
#include "core/fields/SF.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class RootContext;

// Base of the vertex attribute nodes.
class VertexAttributeBase : public GeometricPropertyBase {
public:
    explicit VertexAttributeBase(RootContext* rootContext);
    ~VertexAttributeBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual uint64_t GetValueCount() const = 0;

    SF<std::string>& GetNameField() { return m_name; }
    const SF<std::string>& GetNameField() const { return m_name; }

protected:
    SF<std::string> m_name;
};

} // namespace core
