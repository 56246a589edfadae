#pragma once

#include <QList>
#include <QPixmap>

class QString;

// Pictures built into the program as ready pixels (tools/pixels), every frame of
// one picture in order; empty if the resource is missing or malformed.
QList<QPixmap> builtInPixels(const QString& resource);
