#pragma once
// The rectangle record every geometric operation of the toolkit and the drawing primitives
// share: four doubles in the order left, right, top, bottom, in pixels with y growing
// downward. It is never normalised; callers keep right >= left and bottom >= top where they
// need it.

struct Rect {
    double left { 0 };
    double right { 0 };
    double top { 0 };
    double bottom { 0 };
};
