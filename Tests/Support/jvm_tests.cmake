# A test program that runs on a real JVM: the stand-in Java classes of <dir>/java and the shared
# ones of Support/java are compiled into build/java/<classes_name> (its location given to the
# program as <classes_define>), the desktop Java side is loaded beside them, and the shared JVM
# support of Tests/Support is built in.
# Without a JDK the program is left out of the build.
function(rallox2_jvm_test_program target dir classes_name classes_define)
  if(NOT TARGET ${target})
    return()
  endif()
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/JvmTestSupport.cpp)
  if(NOT JNI_FOUND OR NOT RALLOX2_JAVAC)
    message(STATUS "${target} needs a JDK; not built")
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  file(GLOB_RECURSE java CONFIGURE_DEPENDS ${dir}/java/*.java ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/java/*.java)
  set(classes_dir ${CMAKE_BINARY_DIR}/java/${classes_name})
  set(stamp ${CMAKE_BINARY_DIR}/java/${classes_name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes_dir}
    COMMAND ${RALLOX2_JAVAC} --release 17 -encoding UTF-8 -Xlint:all -Werror -d ${classes_dir} ${java}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${java}
    COMMENT "Compiling the Java stand-ins of ${target}"
    VERBATIM)
  string(REGEX REPLACE "_tests$" "_test_classes" classes_target ${target})
  add_custom_target(${classes_target} DEPENDS ${stamp})
  add_dependencies(${target} ${classes_target} java_classes)
  target_compile_definitions(${target} PRIVATE
    ${classes_define}="${classes_dir}"
    RALLOX2_JAVA_CLASSES_DIR="${CMAKE_BINARY_DIR}/java/classes")
endfunction()
