// The picture of one layout object while the print engine works on it: the loaded picture, the
// box it is drawn into, the object line and whether it is drawn transparently.
//
// A raster picture may carry a fixed transparent colour (a colour number, see
// PictureColours.h): pixels of exactly that colour are kept as they are while the picture is
// worked on and become alpha 0 only when it is drawn (ToDrawable).
#pragma once

#include <optional>
#include <string>

#include "printing/pictures/Picture.h"

namespace printing {

struct LayoutImage {
    Picture picture;
    std::optional<int> transparentColour;  // fixed transparent colour of a raster picture
    int width = 0;                         // the box, device pixels
    int height = 0;
    std::string hint;  // the layout object line (Windows-1252, TAB-separated)
    bool transparent = false;
};

}  // namespace printing
