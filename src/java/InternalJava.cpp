#include "java/InternalJava.h"

#include <ostream>

#include "core/node/NodeBase.h"
#include "java/EAIInterface.h"
#include "java/InternalJavaSAI.h"
#include "java/JVMConnection.h"
#include "java/JavaPeers.h"
#include "services/Registry.h"

namespace core {

void SplitJavaUrl(const std::string& resolved, std::string& className, std::string& location) {
    const size_t hash = resolved.find('#');
    if (hash != std::string::npos) {
        className = resolved.substr(hash + 1);
        location = resolved.substr(0, hash);
        return;
    }
    const size_t slash = resolved.find_last_of('/');
    className = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    location = slash == std::string::npos ? std::string(".") : resolved.substr(0, slash + 1);
    const std::string suffix = ".class";
    if (className.size() >= suffix.size() + 1 &&
        className.compare(className.size() - suffix.size(), suffix.size(), suffix) == 0)
        className.resize(className.size() - suffix.size());
}

InternalJava::InternalJava(NodeBase* scriptNode, Registry* registry) : m_node(scriptNode), m_registry(registry) {}

InternalJava::~InternalJava() {
    JNIEnv* env = (m_host || m_vrmlHost) && m_connection ? m_connection->GetEnv() : nullptr;
    if (m_host) {
        m_host->Release(env);
        m_host.reset();
    }
    if (m_vrmlHost) {
        m_vrmlHost->ReleaseScriptObject(env);
        m_vrmlHost.reset();
    }
    // The script's own peers go with it: its handles name nothing from now on.
    if (m_node)
        ForgetJavaScriptNode(m_node);
}

void InternalJava::SetUrl(const std::string& url, const std::string& resolved) {
    m_url = url;
    SplitJavaUrl(resolved, m_className, m_classLocation);
}

OScriptBase* InternalJava::CreateInstance(NodeBase* scriptNode) {
    return new InternalJava(scriptNode, m_registry);
}

void InternalJava::Attach(void* prototype, NodeBase* scriptNode) {
    m_node = scriptNode;
    m_started = false;
    if (m_vrmlHost) {
        m_vrmlHost->ReleaseScriptObject(m_connection ? m_connection->GetEnv() : nullptr);
        m_vrmlHost.reset();
    }
    if (auto* source = static_cast<InternalJava*>(prototype)) {
        m_url = source->m_url;
        m_className = source->m_className;
        m_classLocation = source->m_classLocation;
    }
}

bool InternalJava::Initialize() {
    if (m_started || IsFailed())
        return true;
    // The connection lives as long as the process: the machine and its threads stay.
    if (!m_connection) {
        auto connection = std::make_unique<JVMConnection>(m_registry);
        if (!connection->Connect())
            return true;
        m_connection = connection.release();
    }
    JNIEnv* env = m_connection->GetEnv();
    auto host = std::make_unique<InternalJavaSAI>(m_registry);
    if (env && RegisterJavaNatives(env, m_registry) &&
        host->Create(m_connection->GetEnv(), m_node, m_classLocation, m_className)) {
        m_host = std::move(host);
        m_started = true;
        return true;
    }
    host->Release(env);
    // A class that extends vrml.node.Script runs in the VRML form.
    auto vrmlHost = std::make_unique<EAIInterface>(m_node, m_registry);
    if (env && RegisterVrmlNatives(env) &&
        vrmlHost->CreateScriptObject(m_connection->GetEnv(), m_classLocation, m_className)) {
        m_vrmlHost = std::move(vrmlHost);
        m_started = true;
        return true;
    }
    vrmlHost->ReleaseScriptObject(env);
    // Each later Initialize tries again: the class may have been installed since.
    return true;
}

bool InternalJava::ProcessEvent(const std::string& fieldName, const NodeField*, int) {
    if (!m_started || !m_node)
        return false;
    // A VRML-form script reads the value through its field natives.
    if (m_vrmlHost)
        return m_vrmlHost->DispatchEvent(m_connection->GetEnv(), fieldName);
    // A scene-access script hears its inputs through the listeners it added to its fields, which the
    // Script node's own field already told when it stored the value.
    return true;
}

bool InternalJava::CallFunction(const std::string& name) {
    if (!m_started)
        return false;
    if (m_vrmlHost)
        return m_vrmlHost->CallScriptMethod(m_connection->GetEnv(), name.c_str());
    return m_host->CallMethod(m_connection->GetEnv(), name.c_str());
}

bool InternalJava::PrepareEvents() {
    if (!m_started)
        return false;
    if (m_vrmlHost)
        return m_vrmlHost->CallScriptMethod(m_connection->GetEnv(), "prepareEvents");
    return m_host->PrepareEvents(m_connection->GetEnv());
}

bool InternalJava::EventsProcessed() {
    return CallFunction("eventsProcessed");
}

void InternalJava::Export(std::ostream& out, const std::string&) {
    out << '"' << m_url << '"' << '\n';
}

} // namespace core
