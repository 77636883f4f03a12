# The exercises, in the order a learner meets the pattern: each a folder of
# exercises/ (its hand-out, README.md, and the file the learner writes in),
# whose steps are steps/<folder>.cpp. Read by exercises/CMakeLists.txt and by
# exercises/check.cmake; adding an exercise is adding its folder here.
set(commands_exercises 1_member_call 2_undo 3_macro 4_full_invoker 5_owners)
