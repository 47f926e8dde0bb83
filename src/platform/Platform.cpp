#include "platform/Platform.h"

namespace {

IPlatform* g_pPlatform = nullptr;

} // namespace

IPlatform& Platform()
{
    return g_pPlatform ? *g_pPlatform : SystemPlatform();
}

IPlatform* SetPlatform(IPlatform* platform)
{
    IPlatform* previous = g_pPlatform;
    g_pPlatform = platform;
    return previous;
}
