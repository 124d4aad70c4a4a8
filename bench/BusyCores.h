// Every core kept busy, for as long as it lives, by as many spinning processes (sha256sum of
// /dev/zero), as a machine that compiles keeps them.
#pragma once

#include <QProcess>
#include <memory>
#include <vector>

class BusyCores {
public:
    BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    BusyCores(BusyCores&&) = delete;
    BusyCores& operator=(BusyCores&&) = delete;
    ~BusyCores();

private:
    std::vector<std::unique_ptr<QProcess>> spinners_;
};
