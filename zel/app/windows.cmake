# The editor's windows (Qt) and the zel program.
set(ZEL_VERSION_DEFINES
  ZEL_COMPANY_NAME="Quenby Software"
  ZEL_PRODUCT_NAME="Glyphora"
  ZEL_FILE_VERSION="1.0.0.1"
  ZEL_PRODUCT_VERSION="1.0.0"
  ZEL_LEGAL_COPYRIGHT="Copyright 2026"
  ZEL_COMMENTS="TrueType font editor")
# Where Help > New Version asks for the product news.
set(ZEL_NEWS_ADDRESS "http://www.glyphora.example/cgi-bin/productinfo.cgi?glyphora")

add_library(zelwindows STATIC
  ApplicationHelp.cpp
  help/help.qrc
  ApplicationIcon.cpp
  ToolBarIcons.cpp
  ApplicationInfo.cpp
  ProgramSettings.cpp
  UserPrompts.cpp
  ChildWindow.cpp
  ProgramClipboard.cpp
  SingleInstance.cpp
  Executor.cpp
  ResourceInline.cpp
  SplashWindow.cpp
  MainWindow.cpp
  FontWindow.cpp
  GlyphEditWindow.cpp
  SamplesWindow.cpp
  DialogButtons.cpp
  InsertDialog.cpp
  GridDistanceDialog.cpp
  OptionsDialog.cpp
  AboutDialog.cpp
  EmptyGlyphDialog.cpp
  GlyphPickerDialog.cpp
  CompositeGlyphEditor.cpp
  FontTestView.cpp
  InstalledFontsDialog.cpp
  FontInstaller.cpp
  GlyphPreview.cpp
  MappingDialog.cpp
  PlatformDialog.cpp
  NamingDialog.cpp
  PostDialog.cpp
  GlyphPropertiesDialog.cpp
  HttpTransfer.cpp
  NewsTextDocument.cpp
  DownloadProgressDialog.cpp
  ProxySettingsDialog.cpp
  NewVersionWindow.cpp
  PrintOptionsDialog.cpp
  PrintProgressWindow.cpp
  GlyphPrintJob.cpp)
target_include_directories(zelwindows PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(zelwindows PRIVATE ${ZEL_VERSION_DEFINES} ZEL_NEWS_ADDRESS="${ZEL_NEWS_ADDRESS}")
set_target_properties(zelwindows PROPERTIES AUTORCC ON AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(zelwindows PUBLIC common_helpwindow common_socketfolder common_textbox zelappcore zelmodel zeleditor zeleditorview zelqtcanvas zelprintpages
                                         Qt6::Widgets Qt6::Network Qt6::PrintSupport)

add_executable(zel main.cpp)
target_link_libraries(zel PRIVATE zelwindows)

if(BUILD_TESTING)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  project_add_gtest(zelwindows_test
    SOURCES tests/MainWindowTest.cpp tests/GlyphGridWindowTest.cpp tests/HandOverTest.cpp tests/ComponentsTest.cpp
            tests/CompositeEditorTest.cpp tests/FontInstallWindowTest.cpp tests/HelpTest.cpp
            tests/GlyphEditWindowTest.cpp tests/SamplesWindowTest.cpp tests/MenuWalkTest.cpp
            tests/PrintingTest.cpp tests/UnsavedChangesTest.cpp tests/MessageBoxTest.cpp
            tests/LeakSuppressions.cpp
    LIBS zelwindows common_test_support Qt6::Test)
  add_dependencies(zelwindows_test zel)
  project_add_gtest(zeltabledialogs_test
    SOURCES tests/TableDialogsTest.cpp tests/LeakSuppressions.cpp
    LIBS zelwindows Qt6::Test)

  project_add_gtest(zelnews_test
    SOURCES tests/NewVersionWindowTest.cpp tests/LeakSuppressions.cpp
    LIBS zelwindows Qt6::Test)
endif()
