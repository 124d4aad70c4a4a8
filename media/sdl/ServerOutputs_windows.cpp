/*
 * Offers no server drivers, so every request for one yields nullptr.
 */
#include "ServerOutputs.h"

std::span<const std::string_view> ServerOutputs::drivers()
{
    return {};
}

std::unique_ptr<SoundOutput> ServerOutputs::open(std::string_view /*driver*/)
{
    return nullptr;
}
