# project_add_fuzzer looks for the replay script beside the calling
# CMakeLists.txt; this forwards to the shared one.
include(${CMAKE_CURRENT_LIST_DIR}/../replay.cmake)
