#pragma once

// The columns of the default-locale list's store.
enum LocaleColumn { locale_row_column, locale_info_column, locale_label_column };
