#pragma once

#include <QString>

#include <optional>

// Where the program's data lives: the data folder (the per-user application data folder
// followed by the bundle identifier, with "-tests" appended while tests run) and the local
// folder of the cloud container, when there is one.
//
// Each value is worked out once, on first use, and kept for the rest of the run, also if
// the folder is later removed; assigning a value replaces the kept one (tests, other
// suites). Safe to use from any thread.
class DataPath
{
public:
    DataPath() = delete;

    // On first use the folder named after the bundle identifier is made when missing (a
    // failure is not reported: later writes into it fail and report for themselves). When
    // the environment has a variable TEST, whatever its value, the answer is that folder's
    // name followed by "-tests", a sibling that is not made here: the stores make the
    // folders they write into.
    static QString directory();
    static void setDirectory(const QString &path);
    // Tests only: the next read works both folders out again.
    static void resetForTesting();

    // The local folder of the cloud container, asked for once per run; never present here.
    static std::optional<QString> iCloudDirectory();
    static void setICloudDirectory(const std::optional<QString> &path);
};
