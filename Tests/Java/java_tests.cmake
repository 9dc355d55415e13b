# java_tests runs the bridge on a real JVM: the stand-in Java classes of Java/java are compiled
# into build/java/test-classes, and the desktop Java side is loaded beside them.
rallox2_jvm_test_program(java_tests ${CMAKE_CURRENT_LIST_DIR} test-classes RALLOX2_JAVA_TEST_CLASSES_DIR)
