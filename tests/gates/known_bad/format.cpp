// Known bad for clang-format: laid out in clang-format's own LLVM style, which
// indents by 2 and keeps a function's brace on its line; this project does neither.
int main() {
  int answer = 0;
  return answer;
}
