// What the fuzz targets share: a private folder that holds the input file
// (and is TEMP, for converted copies), the silenced terminal, and the
// fresh start of a run for every input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "headerarray/creation_info.h"
#include "platform/console.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"

namespace fuzz_harness {

inline std::string& privateFolder() {
    static std::string folder;
    return folder;
}

// The file each input is written to.
inline std::string& inputPath() {
    static std::string path;
    return path;
}

// The terminal: everything written to it is caught here.
inline platform::console::Capture& silence() {
    static platform::console::Capture capture;
    return capture;
}

inline void removePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder(), ignored);
}

// Makes the private folder /tmp/PREFIX-XXXXXX (removed at exit), sets TEMP
// to it, names the input file FILENAME inside it, silences the terminal.
inline void initialise(const std::string& prefix, const std::string& fileName) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    privateFolder() = pattern;
    std::atexit(removePrivateFolder);
    setenv("TEMP", pattern.c_str(), 1);
    inputPath() = privateFolder() + "/" + fileName;
    services::setCreationInfoReader(headerarray::rcrepw);
    silence();
}

// Writes the input to the input file and starts a run afresh: the
// run-control defaults, the unit pool and the compiler code.
inline void startInput(const std::uint8_t* data, std::size_t size) {
    silence().clear();
    {
        std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    services::resetRunControl();
    services::FixedString err = services::newErrorText();
    services::startRunDefaults(err);
    if (services::isError(err)) std::abort();
}

}  // namespace fuzz_harness
