# ads_tests runs the advertising module against a real JVM: the recording stand-ins of Ads/java
# are compiled into build/java/ads-test-classes, and the desktop Java side is loaded beside them.
if(TARGET ads_tests)
  if(NOT JNI_FOUND OR NOT RALLOX2_JAVAC)
    message(STATUS "ads_tests needs a JDK; not built")
    set_target_properties(ads_tests PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  file(GLOB_RECURSE RALLOX2_ADS_TEST_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
  set(RALLOX2_ADS_TEST_CLASSES_DIR ${CMAKE_BINARY_DIR}/java/ads-test-classes)
  set(RALLOX2_ADS_TEST_CLASSES_STAMP ${CMAKE_BINARY_DIR}/java/ads-test-classes.stamp)
  add_custom_command(OUTPUT ${RALLOX2_ADS_TEST_CLASSES_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${RALLOX2_ADS_TEST_CLASSES_DIR}
    COMMAND ${RALLOX2_JAVAC} --release 17 -encoding UTF-8 -Xlint:all -Werror
            -d ${RALLOX2_ADS_TEST_CLASSES_DIR} ${RALLOX2_ADS_TEST_JAVA}
    COMMAND ${CMAKE_COMMAND} -E touch ${RALLOX2_ADS_TEST_CLASSES_STAMP}
    DEPENDS ${RALLOX2_ADS_TEST_JAVA}
    COMMENT "Compiling the Java stand-ins of ads_tests"
    VERBATIM)
  add_custom_target(ads_test_classes DEPENDS ${RALLOX2_ADS_TEST_CLASSES_STAMP})
  add_dependencies(ads_tests ads_test_classes java_classes)
  target_compile_definitions(ads_tests PRIVATE
    RALLOX2_ADS_TEST_CLASSES_DIR="${RALLOX2_ADS_TEST_CLASSES_DIR}"
    RALLOX2_JAVA_CLASSES_DIR="${CMAKE_BINARY_DIR}/java/classes")
endif()
