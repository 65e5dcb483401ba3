/*
 * Sets the renderer's limits with Linux's prctl and with setrlimit.
 */
#include <quillmere/preview/RendererLimits.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace quillmere::preview {

void EndWithWindow()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

void LimitRendererResources(bool CapMemory)
{
    if (CapMemory) {
        // 1 << 30 bytes, which is 1 GiB.
        constexpr rlim_t AddressSpace = rlim_t(1) << 30;
        const rlimit Memory{AddressSpace, AddressSpace};
        ::setrlimit(RLIMIT_AS, &Memory);
    }
    // In seconds: SIGXCPU arrives at 5, SIGKILL at 6.
    const rlimit Cpu{5, 6};
    ::setrlimit(RLIMIT_CPU, &Cpu);
}

} // namespace quillmere::preview
