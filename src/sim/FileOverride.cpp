/*
 * Removes root's two file-permission override capabilities, either from the calling thread's
 * effective set for the life of a ScopedWithoutFileOverride, or from the bounding set of a child
 * before exec. Raw capget and capset calls use the version 3 layout of two data words.
 */
#include "sim/FileOverride.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Both bits lie below 32, so only the first data word holds them.
constexpr unsigned kFileOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool Capabilities(__user_cap_data_struct (&data)[2])
{
    // pid 0 addresses the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ScopedWithoutFileOverride::ScopedWithoutFileOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data) || !(data[0].effective & kFileOverride))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    data[0].effective &= ~kFileOverride;
    m_dropped = SetCapabilities(data);
}

ScopedWithoutFileOverride::~ScopedWithoutFileOverride()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    SetCapabilities(data);
}

void DropFileOverrideForChild()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

bool CanDropFileOverrideForChild()
{
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data))
        return false;
    // PR_CAPBSET_DROP needs CAP_SETPCAP, so the answer is true only when there is nothing to drop
    // or that capability is effective.
    return !(data[0].effective & kFileOverride) || (data[0].effective & (1u << CAP_SETPCAP));
}
