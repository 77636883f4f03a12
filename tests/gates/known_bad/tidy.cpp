// Known bad for clang-tidy: NULL where nullptr belongs, and an override that does
// not say so. clang-tidy's built-in defaults check neither; this project's checks do.
#include <cstddef>

class shape {
public:
    virtual void draw() {}
};

class circle : public shape {
public:
    virtual void draw() {}
};

int main()
{
    const int* nothing = NULL;
    return nothing == nullptr ? 0 : 1;
}
