// The head of a file (header, PROFILE, COMPONENT, UNIT, META), Script url strings and EXTERNPROTO files.
#include "io/vrml/VRMLParser.h"

#include "core/module/ModelFileInfo.h"
#include "core/node/NodeBase.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootContext.h"
#include "io/GammaCorrectionMeta.h"
#include "io/UnitStatements.h"
#include "io/vrml/NumberText.h"
#include "io/vrml/VersionNumber.h"
#include "io/x3d/X3DScriptSources.h"
#include "services/Registry.h"
#include "services/settings/OptionsFile.h"
#include "services/text/TextHelpers.h"

#include <cstring>

namespace core {

void VRMLParser::SetHeader(const std::string& text, bool vrml97) {
    if (NodeBase* node = GetCurrentNode())
        if (RootContext* root = node->GetRootContext(true))
            root->SetNavigationDefault(vrml97);
    size_t at = 0;
    if (text.size() >= 5 && ToLower(text.substr(0, 4)) == "#x3d")
        at = 4;
    while (at < text.size() && !(text[at] >= '1' && text[at] <= '9'))
        ++at;
    int major = 0;
    int minor = 0;
    if (at < text.size()) {
        major = ReadSignedInt(text.c_str() + at);
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at < text.size() && text[at] == '.')
            ++at;
        if (at < text.size())
            minor = ReadSignedInt(text.c_str() + at);
    }
    if (m_fileInfo)
        m_fileInfo->SetSpecificationVersion(std::to_string(major) + "." + std::to_string(minor));
}

void VRMLParser::SetProfile(const std::string& name) {
    if (m_fileInfo)
        m_fileInfo->SetProfile(name);
}

void VRMLParser::AddComponent(const std::string& text) {
    if (!m_fileInfo)
        return;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        m_fileInfo->AddComponent(text, 3);
        return;
    }
    const int32_t level = static_cast<uint8_t>(ReadSignedInt(text.c_str() + colon + 1));
    m_fileInfo->AddComponent(text.substr(0, colon), level);
}

void VRMLParser::IgnoreUnits(const std::vector<std::string>& units) {
    ReportProblem(IgnoredUnitsMessage(units));
}

void VRMLParser::HandleMeta(const std::string& name, const std::string& value) {
    auto versionCheck = [&](bool minimum) {
        float program = 0;
        if (m_registry) {
            const std::string& own = m_registry->GetVersionText();
            ParseVersionNumber(own.c_str(), own.size(), program);
        }
        float wanted = 0;
        if (value.empty() || !ParseVersionNumber(value.c_str(), value.size(), wanted)) {
            ReportProblem(std::string("Illegal version string in ") +
                          (minimum ? "KelvraMinVersion" : "KelvraMaxVersion") + " meta tag: " + value);
            return;
        }
        if (!m_registry)
            return;
        if (minimum && program < wanted) {
            m_registry->LogWarning("This model requires version " + value + " or newer");
            m_registry->LogWarning("Your Player version is: " + m_registry->GetVersionText());
            m_registry->LogWarning("You might need to upgrade your player");
        } else if (!minimum && program > wanted) {
            m_registry->LogWarning("This model was designed for an earlier version of the player. (" + value +
                                   ")");
            m_registry->LogWarning("Your Player version is: " + m_registry->GetVersionText());
            m_registry->LogWarning("You might need to upgrade the model");
        }
    };

    if (name == "UseV8") {
        bool on = false;
        if (!ParseBool(value, on))
            ReportProblem("Illegal version string in UseV8 meta tag: " + value);
        else if (NodeBase* node = GetCurrentNode())
            if (RootContext* root = node->GetRootContext(false))
                root->SetUseV8(on);
    } else if (name == "KelvraVersion") {
        float version = 0;
        if (!value.empty() && ParseVersionNumber(value.c_str(), value.size(), version)) {
            if (m_registry)
                m_registry->SetCompatibilityVersion(version);
        } else {
            ReportProblem("Illegal version string in KelvraVersion meta tag: " + value);
        }
    } else if (name == "KelvraMinVersion") {
        versionCheck(true);
    } else if (name == "KelvraMaxVersion") {
        versionCheck(false);
    } else if (name == GammaCorrectionMeta::kName) {
        if (m_registry)
            GammaCorrectionMeta::Apply(*m_registry, value);
    } else if (name == "Validation") {
        if (ToLower(value) == "false")
            SetValidation(false);
    } else if (name == "KelvraConfig") {
        ReportProblem("META tag KelvraConfig has been deprecated");
    }
    if (m_fileInfo)
        m_fileInfo->SetMetaData(name, value);
}

void VRMLParser::AddScriptUrl(const std::string& url, int startLine) {
    m_scriptUrls.push_back(url);
    m_stringStartLine = startLine;
}

void VRMLParser::_CreateScriptEngines(NodeBase* script, int nodeLine) {
    // The reader only chooses and records; the Script node's engines fetch and run. The list belongs
    // to one node only.
    X3DScriptSources::FromClassicUrl(script, m_scriptUrls, m_stringStartLine, m_fileName, nodeLine);
    m_scriptUrls.clear();
}

} // namespace core
