#include "tools/comstandin/moduleState.h"

#include <atomic>

namespace comstandin {

namespace {

HMODULE ownModule = nullptr;
std::atomic<long> liveObjects = 0;
std::atomic<long> serverLocks = 0;

} // namespace

void setModule(HMODULE module)
{
    ownModule = module;
}

HMODULE module()
{
    return ownModule;
}

void objectCreated()
{
    ++liveObjects;
}

void objectDestroyed()
{
    --liveObjects;
}

void lockServer(bool lock)
{
    if (lock)
        ++serverLocks;
    else
        --serverLocks;
}

bool serverInUse()
{
    return liveObjects > 0 || serverLocks > 0;
}

} // namespace comstandin
