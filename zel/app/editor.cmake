# The editor: its logic without Qt, its windows and the zel program.
find_package(Qt6 REQUIRED COMPONENTS Widgets Network)

add_library(zelappcore STATIC
  core/MenuState.cpp
  core/WindowRules.cpp
  core/GlyphGrid.cpp
  core/ResourceData.cpp
  core/CompositeRules.cpp
  core/FontInstall.cpp
  core/ProductNews.cpp
  core/RichTextReader.cpp)
target_include_directories(zelappcore PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/core)
target_link_libraries(zelappcore PUBLIC zelmodel)

if(BUILD_TESTING)
  project_add_gtest(zelappcore_test
    SOURCES core/tests/MenuStateTest.cpp core/tests/WindowRulesTest.cpp
            core/tests/GlyphGridTest.cpp core/tests/ResourceDataTest.cpp core/tests/CompositeRulesTest.cpp
            core/tests/FontInstallTest.cpp
            core/tests/ProductNewsTest.cpp core/tests/RichTextReaderTest.cpp
    LIBS zelappcore)
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)
  include(${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)
endif()
