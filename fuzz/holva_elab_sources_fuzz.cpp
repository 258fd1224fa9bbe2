// holva-elab's reading of Verilog sources, on any text as a source file:
// parameter declarations, the override list of an instance named anywhere in
// it, defparams and attributes are found without reading past the text, and
// nothing the text holds stops the scan with an exception.
#include "holva_elab_sources.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A file name of this process's own, written for each input and removed
// after it.
const std::string& source_path()
{
    static const std::string path = [] {
        char name[] = "/tmp/holva-elab-sources-fuzz-XXXXXX";
        int descriptor = mkstemp(name);
        if (descriptor >= 0)
            close(descriptor);
        return std::string(name);
    }();
    return path;
}

HOLVA_ELAB_SOURCE at(int line, int column, int end_line = 0, int end_column = 0)
{
    HOLVA_ELAB_SOURCE source;
    source.file = source_path();
    source.line = line;
    source.column = column;
    source.end_line = end_line;
    source.end_column = end_column;
    return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(source_path().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::string text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text)
        lines += c == '\n';

    HOLVA_ELAB_SOURCES sources;
    // The whole file as one module, then each line as the start of one; an
    // instance at every line's start, middle and end, and past them.
    const HOLVA_ELAB_SOURCE whole = at(1, 1, lines, 1);
    sources.parameter_order(whole);
    for (int line = 1; line <= lines + 1 && line <= 200; ++line) {
        sources.parameter_order(at(line, 1));
        for (int column : {1, 2, 5, 17, 80, 100000}) {
            const HOLVA_ELAB_SOURCE instance = at(line, column, line, column + 3);
            sources.overrides(instance, "u", "m", whole);
            sources.overrides(instance, "g.u[1]", "leaf", at(line, 1));
            sources.attribute(instance, "-name A 1");
        }
        sources.line(source_path(), line);
    }
    std::remove(source_path().c_str());
    return 0;
}
