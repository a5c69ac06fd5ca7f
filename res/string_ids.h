// The ids of the module's string table (res/strings.cpp), one name per string, named after its text.
// The numbers are the resource ids the host loads the strings by; they never change.
#pragma once

#include "platform/base/wintypes.h"

// Progress captions.
inline constexpr UINT kMsgUploadingFile = 1001;      // "Uploading file..."
inline constexpr UINT kMsgDownloadingFile = 1006;    // "Downloading file..."
inline constexpr UINT kMsgLoadingFolder = 1029;      // "Loading '%s'"

// Field checks (no user).
inline constexpr UINT kMsgRequiredField = 1002;      // "You must specify a value for this required field."
inline constexpr UINT kMsgInvalidNumber = 1003;      // "Invalid numeric value. ..."
inline constexpr UINT kMsgInvalidUrl = 1004;         // "Invalid URL. ..."

// Connections.
inline constexpr UINT kMsgConnectingTo = 1005;           // "Connecting to %s."
inline constexpr UINT kMsgWebUrlNetworkError = 1007;     // "The web URL could not be reached ... network error ... %d."
inline constexpr UINT kMsgWebUrlServerError = 1008;      // "The web URL could not be reached ... server error ... %d."
inline constexpr UINT kMsgWebUrlServerConfiguration = 1009;  // "... due to the server configuration. ..."
inline constexpr UINT kMsgUrlUnreachable = 1010;         // "The URL you have provided could not be reached. ..."
inline constexpr UINT kMsgCannotConnect = 1011;          // "Could not connect to the server. ..."
inline constexpr UINT kMsgUrlSegmentsNetworkError = 1012;  // "Could not get URL segments due to a network error. ..."
inline constexpr UINT kMsgUrlSegmentsServerError = 1013;   // "Could not get URL segments due to a server error. ..."
inline constexpr UINT kMsgUrlSegmentsUnknownError = 1014;  // "Could not get URL segments due to an unknown error. ..."
inline constexpr UINT kMsgUntrustedCertificate = 1015;   // "This action requires a secure connection ... proceed?"

// Documents.
inline constexpr UINT kMsgRestartForDrive = 1016;       // "We need to make some changes to use Google Drive. ..."
inline constexpr UINT kMsgConversionFailed = 1017;      // "Conversion failed."
inline constexpr UINT kMsgNotPdfFile = 1018;            // "This file could not be opened as it is not a pdf file."
inline constexpr UINT kMsgDownloadNetworkError = 1030;  // "The document could not be downloaded ... network error ..."
inline constexpr UINT kMsgDownloadServerError = 1031;   // "The document could not be downloaded ... server error ..."
inline constexpr UINT kMsgSaveBeforeOperation = 1032;   // "The PDF document must be saved before operation. ..."
inline constexpr UINT kMsgUploadNetworkError = 1033;    // "The document could not be uploaded ... network error ..."
inline constexpr UINT kMsgUploadServerError = 1034;     // "The document could not be uploaded ... server error ..."
inline constexpr UINT kMsgUploadUnknownError = 1035;    // "The document could not be uploaded ... unknown error."
inline constexpr UINT kMsgSaveAccessDenied = 1044;      // "The document could not be saved. You do not have access ..."
inline constexpr UINT kMsgReplaceExistingFile = 1045;   // "The file '%s' already exists. ..."

// Browse dialog and strategies: titles, buttons, columns and file types.
inline constexpr UINT kMsgOpen = 1019;                  // "Open"
inline constexpr UINT kMsgSaveAs = 1020;                // "Save As"
inline constexpr UINT kMsgAllFiles = 1021;              // "All Files"
inline constexpr UINT kMsgPdfFiles = 1022;              // "PDF Files (*.pdf)"
inline constexpr UINT kMsgPpdfFiles = 1023;             // "PPDF Files (*.ppdf)"
inline constexpr UINT kMsgColumnName = 1024;            // "Name"
inline constexpr UINT kMsgColumnDateModified = 1025;    // "Date modified"
inline constexpr UINT kMsgColumnSize = 1026;            // "Size"
inline constexpr UINT kMsgParentFolder = 1027;          // "..parent folder"
inline constexpr UINT kMsgSave = 1028;                  // "Save"
inline constexpr UINT kMsgGoogleSlidesFiles = 1041;     // "Google Slides (*.gslides)"
inline constexpr UINT kMsgGoogleSheetsFiles = 1042;     // "Google Sheets (*.gsheet)"
inline constexpr UINT kMsgGoogleDocsFiles = 1043;       // "Google Docs (*.gdoc)"

// Accounts and places.
inline constexpr UINT kMsgGoogleDrive = 1036;           // "Google Drive"
inline constexpr UINT kMsgLoadingSignIn = 1037;         // "Please wait while we loading sign-in."
inline constexpr UINT kMsgRemoveAccount = 1038;         // "Do you want to remove this account?"
inline constexpr UINT kMsgSignIn = 1039;                // "Sign In"
inline constexpr UINT kMsgFolderDeleted = 1040;         // "This folder has been deleted."
inline constexpr UINT kMsgSignInUnreadable = 1046;      // "The saved sign-in of these ... can no longer be read ..."
inline constexpr UINT kMsgSignInKeyRefused = 1047;      // "The saved sign-in of these ... was not read: ... key ..."
