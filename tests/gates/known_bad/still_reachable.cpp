// Known bad for valgrind memcheck: one block still reachable at exit. Nothing is
// lost, so only the gate's own options make it an error.
int* volatile kept = nullptr; // volatile, so the allocation cannot be optimised away

int main()
{
    kept = new int{1};
    return 0;
}
