// Landmark documents as kalvora-cli reads them: whatever the bytes, one result or one error line.

#include "cli/Cli.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray output, errors;
    QBuffer in(&input), out(&output), err(&errors);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = kalvora::cli::run({"measure"}, in, out, err);
    // Either a result, or exactly one line saying what is wrong.
    if (code == kalvora::cli::BadInput ? errors.count('\n') != 1 || !output.isEmpty()
                                       : output.isEmpty())
        std::abort();
    return 0;
}
