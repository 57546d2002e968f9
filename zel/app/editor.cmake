# The editor: its logic without Qt, its windows and the zel program.
find_package(Qt6 REQUIRED COMPONENTS Widgets Network)

add_library(zelappcore STATIC
  core/MenuState.cpp
  core/WindowRules.cpp
  core/GlyphGrid.cpp
  core/ResourceData.cpp
  core/PreviewGeometry.cpp
  core/CharacterMapping.cpp
  core/PlatformNaming.cpp
  core/GlyphNaming.cpp)
target_include_directories(zelappcore PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/core)
# The table dialogs' rules work on the font model's tables.
target_link_libraries(zelappcore PUBLIC zelmodel)

if(BUILD_TESTING)
  project_add_gtest(zelappcore_test
    SOURCES core/tests/MenuStateTest.cpp core/tests/WindowRulesTest.cpp
            core/tests/GlyphGridTest.cpp core/tests/ResourceDataTest.cpp
    LIBS zelappcore)
  project_add_gtest(zeltabledialogs_core_test
    SOURCES core/tests/CharacterMappingTest.cpp core/tests/PlatformNamingTest.cpp core/tests/GlyphNamingTest.cpp
    LIBS zelappcore)
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)
  include(${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)
endif()
