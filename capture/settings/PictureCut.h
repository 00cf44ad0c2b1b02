// The picture size spec: the proportion or exact size of a finished photo or signature, and the
// cut that gives a captured picture that size. Pure functions; nothing here throws.
//
// A spec is item 0, two numbers "A:B" (width part first; "." or "," as decimal separator), and an
// optional item 1 after a TAB, "|" or ";": a whole number D (A x B millimetres at D pixels per
// inch), "px" in any case (A x B pixels, whole numbers), or nothing (a bare proportion A:B).
// An item 1 that is neither is ignored. The text "all" keeps the whole picture.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <string>
#include <string_view>

namespace capture {

/// Millimetres in an inch.
inline constexpr double kMmPerInch = 25.4;

/// What a capture is for, as the dispatcher counts: 0 or less no cut, 1 photo, 2 signature.
enum class CaptureKind : int { NoCut = 0, Photo = 1, Signature = 2 };

/// What a "Proportion" value is meant for, as its parser and the "Bildstorlek" dialog count.
enum class SizeSpecKind : int { Photo = 0, Signature = 1 };

/// A picture of at most this many pixels wide and high: larger sizes are not usable.
inline constexpr int kMaxCutSide = 20000;

struct ParsedSizeSpec {
    enum class Form {
        Nothing,     // empty text
        Unusable,    // numbers zero, missing, negative, not whole pixels or a size out of range
        PixelSize,   // width x height in pixels
        Proportion,  // a : b
    };
    Form form = Form::Nothing;
    int width = 0;  // PixelSize
    int height = 0;
    double a = 0;  // Proportion, both above 0
    double b = 0;
};

/// Reads a spec; millimetres become pixels (Round(D x A / 25.4), halves to even).
ParsedSizeSpec ParseSizeSpec(std::string_view text);

/// The largest rectangle of proportion A:B (both above 0) inside Wp x Hp: Round(A / B x Hp) x Hp
/// when B x Wp > A x Hp, else Wp x Round(B / A x Wp) (ties take the full width); never below 1.
QSize FitProportion(double a, double b, int wp, int hp);

/// The W x H rectangle centred on a Wp x Hp picture, halves to even; it reaches outside the
/// picture when W or H is larger.
QRect CenteredRect(int wp, int hp, int w, int h);

/// The size a picture of PictureSize is cut to by the "Proportion" value Spec: the whole picture
/// for "all" (exactly), the size or proportion the value gives, else the kind's default proportion
/// (3:4 photo, 4:1 signature; the whole picture for other kinds). *Unusable (may be null) is set
/// when a spec was given but gave no usable size.
QSize CutSize(std::string_view spec, CaptureKind kind, QSize pictureSize, bool* unusable);

/// A new 24-bit (Format_RGB32) picture of TargetSize holding CenteredRect of Picture copied 1:1;
/// what lies outside Picture stays white.
QImage CutPicture(const QImage& picture, QSize targetSize);

/// The default proportion of a spec kind as a spec text: "3:4" or "4:1".
std::string DefaultSizeSpec(SizeSpecKind kind);

}  // namespace capture
