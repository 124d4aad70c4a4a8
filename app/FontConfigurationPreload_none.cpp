/*
 * Starts no thread, so loader_ is never joinable when destroyed.
 */
#include "FontConfigurationPreload.h"

FontConfigurationPreload::FontConfigurationPreload() = default;

FontConfigurationPreload::~FontConfigurationPreload() = default;

void FontConfigurationPreload::wait() {}
