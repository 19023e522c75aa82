// The program's icon, 32 x 32, drawn for Tenkova: a map sheet with a
// graticule, a triangulation point and a red shift arrow.
#pragma once

namespace tenkova {

// XPM text as QPixmap's constructor reads it. The first string gives width, height, number of
// colours and characters per pixel; nine colour lines follow, then 32 rows of 32 characters. These
// counts must match the strings below, so a new colour needs its own line and a 10 in place of the
// 9. The space is a colour here, the dark outline, while the dot is transparent, so blanks inside
// a row are pixels and must not be trimmed.
inline const char* const kTenkovaIconXpm[] = {
    "32 32 9 1",
    "  c #1F3A5F",
    ". c None",
    "d c #548235",
    "g c #2E75B6",
    "k c #000000",
    "l c #A9D18E",
    "r c #C00000",
    "s c #5B9BD5",
    "w c #FFFFFF",
    "................................",
    "..                            ..",
    ". ssssssgsssssssgsssssssgsssll .",
    ". ssssssgsssssssgsssssssgsslll .",
    ". ssssssgsssssssgsssssssglllll .",
    ". ssssssgsssssssgssssslldlllll .",
    ". ssssssgsssssssgssslllldlllll .",
    ". ssssssgssssskkgssllllldlllll .",
    ". ggggggggggggkkgggddddddddddd .",
    ". ssssssgsssskkkkssllllldlllll .",
    ". ssssssgsssskkkkssslllldlllll .",
    ". ssssssgssskkwwkksslllldlllll .",
    ". ssssssgssskkwwkksllllldlllll .",
    ". ssssssgsskkwwwwkkllllldlllll .",
    ". ssssssgsskkwwwwkkllllldllsss .",
    ". ssssssgskkwwkkwwkklllldsssss .",
    ". gggggggkkwwwkkwwwkkdddgggggg .",
    ". ssssssgkkwwwkkwwwkklllgsssss .",
    ". sssssskkwwwwwwwwwwkkllgsssss .",
    ". sssssskkwwwwwwwwwwkklldsssss .",
    ". ssssskkwwwwwwwwwwwwkkldsssss .",
    ". ssssskkkkkkkkkkkkkkkkrrrrrss .",
    ". sssskkkkkkkkkkkkkkkkkkrrrrss .",
    ". sssslldllllllldllsssssrrrrss .",
    ". ggdddddddddddddggggggrrgrrgg .",
    ". sllllldlllllllgsssssrrgsrrss .",
    ". sllllldlllllllgssssrrsgsssss .",
    ". sllllldlllllllgsssrrssgsssss .",
    ". sslllldllllllldssrrsssgsssss .",
    ". sslllldllllllldsssssssgsssss .",
    "..                            ..",
    "................................"
};

}  // namespace tenkova
