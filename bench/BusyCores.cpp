/*
 * Starts one endless process for each core reported, and ends them in the destructor.
 */
#include "BusyCores.h"

#include <thread>

BusyCores::BusyCores()
{
    for (unsigned core = 0; core < std::thread::hardware_concurrency(); ++core) {
        auto spinner = std::make_unique<QProcess>();
        spinner->start(QStringLiteral("sha256sum"), {QStringLiteral("/dev/zero")});
        spinners_.push_back(std::move(spinner));
    }
}

BusyCores::~BusyCores()
{
    for (const auto& spinner : spinners_) {
        spinner->kill();
        // kill() only sends the signal; waiting here reaps the process.
        spinner->waitForFinished();
    }
}
