// The version information of the plug-in, kept in a section of its own so that the browser
// can read it from the file without loading the library: "Name=value" lines in GBK.
#define ZELQ_GBK_PRODUCT "zelq\xD3\xB0\xCA\xD3\xB2\xE5\xBC\xFE"  // zelq影视插件

[[gnu::section(".tarvel.version"), gnu::used]] static const char kVersionInfo[] =
    "FileVersion=1.0.0.0\n"
    "ProductVersion=1.0.0.0\n"
    "ProductName=" ZELQ_GBK_PRODUCT
    "\n"
    "CompanyName=zelq\n"
    "FileDescription=" ZELQ_GBK_PRODUCT
    "\n"
    "Comments=QQ 2876543109\n";
