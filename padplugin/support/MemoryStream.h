// Bytes held in memory with a read and write position, as the library hands out its pictures.
#pragma once

#include <QByteArray>

namespace padplugin {

struct MemoryStream {
    QByteArray bytes;
    qsizetype position = 0;
};

}  // namespace padplugin
