#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class MFURL;
class NodeBase;
class NodeField;

// The interface of the nodes whose content comes from a url field; it answers their load progress.
class UrlInterface {
public:
    // What the download manager tells of one request: whether it finished, its sizes, and whether a
    // local file is there.
    struct RequestState {
        bool finished = false;
        uint64_t total = 0;
        uint64_t loaded = 0;
        bool hasFile = false;
    };
    using RequestStateQuery = std::function<RequestState(int32_t requestId)>;

    explicit UrlInterface(NodeBase* owner);
    UrlInterface(const UrlInterface&) = delete;
    UrlInterface& operator=(const UrlInterface&) = delete;
    virtual ~UrlInterface();

    // Takes a new url value (an MFURL or an MFString), stores it and reloads as the node needs.
    virtual void SetUrl(const NodeField& source) = 0;
    virtual MFURL* GetUrl() = 0;
    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
    // 0 to 1: the first entry still loading (or loaded) decides; failed entries are passed over. The node's
    // own GetLoadProgress() answers with it (one virtual of that name, on NodeBase).
    float GetUrlProgress();
    // The progress of an entry without a download request; 1 here.
    virtual float GetDefaultProgress();

    NodeBase* GetOwner() const { return m_owner; }

    // The progress walk over the url entries' request ids, with the request states from the query.
    float ComputeLoadProgress(const std::vector<int32_t>& requestIds, const RequestStateQuery& query);

private:
    // Reads request states from the resource fetcher of the owner's browser context.
    RequestStateQuery _DownloadStateQuery() const;

    NodeBase* m_owner;
};

} // namespace core
