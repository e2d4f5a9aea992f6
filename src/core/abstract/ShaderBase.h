#pragma once

#include "core/abstract/AppearanceChildBase.h"
#include "core/fields/SF.h"

#include <string>
#include <vector>

namespace core {

class RootContext;

// Base of the shader nodes.
class ShaderBase : public AppearanceChildBase {
public:
    explicit ShaderBase(RootContext* rootContext);
    ~ShaderBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    SF<bool>& GetActivateField() { return m_activate; }
    const SF<bool>& GetActivateField() const { return m_activate; }
    SF<bool>& GetIsSelectedField() { return m_isSelected; }
    const SF<bool>& GetIsSelectedField() const { return m_isSelected; }
    SF<bool>& GetIsValidField() { return m_isValid; }
    const SF<bool>& GetIsValidField() const { return m_isValid; }
    SF<std::string>& GetLanguageField() { return m_language; }
    const SF<std::string>& GetLanguageField() const { return m_language; }

protected:
    SF<bool> m_activate;
    SF<bool> m_isSelected;
    SF<bool> m_isValid;
    SF<std::string> m_language;
};

} // namespace core
