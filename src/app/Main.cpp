#include <cstdio>

int main()
{
    std::puts("Quorvexallin");
    return 0;
}
