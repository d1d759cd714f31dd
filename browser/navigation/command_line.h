#pragma once

#include <QString>
#include <QStringList>

namespace tarvel {

// The addresses given on the command line, as tabs open them: a file that exists becomes its
// file:// address (relative to folder), anything else stays as given (http://…, www.163.com).
// Switches (beginning with "-") are left out.
QStringList commandLineAddresses(const QStringList& arguments, const QString& folder);

}  // namespace tarvel
