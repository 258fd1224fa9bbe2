// Reference netlist cloning: the record a client hands over when the host
// clones a netlist, so the clone's client can pick up what the original
// collected. The host only carries it; the client fills and reads it.
#pragma once

class NL_CLONE_INFO
{
public:
    NL_CLONE_INFO() = default;
    NL_CLONE_INFO(const NL_CLONE_INFO&) = default;
    NL_CLONE_INFO& operator=(const NL_CLONE_INFO&) = default;
    virtual ~NL_CLONE_INFO();

    // A copy of the record for a second clone; null when the record cannot
    // be copied (the base has nothing to copy).
    virtual NL_CLONE_INFO* clone() const { return nullptr; }

protected:
    // Reserved for the host's own bookkeeping; clients leave them alone.
    bool m_host_flag = false;
    void* m_host_data = nullptr;
};
