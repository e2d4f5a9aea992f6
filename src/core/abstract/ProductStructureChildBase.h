#pragma once

#include "core/fields/SF.h"

#include <string>
#include <vector>

namespace core {

class NodeBase;

// The interface of the CAD structure nodes.
class ProductStructureChildBase {
public:
    ProductStructureChildBase();
    ProductStructureChildBase(const ProductStructureChildBase&) = delete;
    ProductStructureChildBase& operator=(const ProductStructureChildBase&) = delete;
    virtual ~ProductStructureChildBase();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
    // The node that holds this interface.
    virtual NodeBase* GetNode() = 0;

    SF<std::string>& GetNameField() { return m_name; }
    const SF<std::string>& GetNameField() const { return m_name; }

protected:
    SF<std::string> m_name;
};

} // namespace core
