# ads_tests runs the advertising module against a real JVM: the recording stand-ins of Ads/java
# are compiled into build/java/ads-test-classes, and the desktop Java side is loaded beside them.
rallox2_jvm_test_program(ads_tests ${CMAKE_CURRENT_LIST_DIR} ads-test-classes RALLOX2_ADS_TEST_CLASSES_DIR)
