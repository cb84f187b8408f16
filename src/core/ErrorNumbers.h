// Error numbers of the log: each names the place that wrote a log entry, so every number is
// defined once here and every place takes its number from here (tst_errornumbers checks that no
// two names share a number and that no bare number is left in the source).
// Numbers in the form year-month-day-hour-minute. Those from 2009 to 2012 are long-standing and kept
// as they are; where places of one operation share such a number they share its name.
#pragma once
#include <QtGlobal>

namespace ErrNo {

// ---- long-standing numbers

// data: the data module
constexpr qint64 kDmQuery = 201101261431;
constexpr qint64 kDmSync = 201101272257;
constexpr qint64 kDmDispatch = 201103041323;
constexpr qint64 kDyMbOpen = 201104140944;
constexpr qint64 kUserCheck = 201101241450;
constexpr qint64 kUserList = 201101231816;
constexpr qint64 kVoucherState = 201102131527;
constexpr qint64 kVoucherSyncAfterWrite = 201102131429;
constexpr qint64 kVoucherSave = 201102131138;
constexpr qint64 kVoucherWrite = 201102151218;
constexpr qint64 kNumberingRule = 201003162138;
// data: the account-set list
constexpr qint64 kZtList = 201105100812;
constexpr qint64 kZtCreateDb = 201102231628;
constexpr qint64 kZtInitDb = 201102231629;
// data: posting
constexpr qint64 kPostBalance = 201104111456;
constexpr qint64 kPostStock = 201105131409;
constexpr qint64 kPostStockRecord = 201105221824;
constexpr qint64 kPostCount = 201102222157;
constexpr qint64 kPostSalesMain = 201105151458;
constexpr qint64 kPostPurchaseMain = 201105151459;
constexpr qint64 kPostStockInMain = 201105171542;
constexpr qint64 kPostStockOutMain = 201105170920;
constexpr qint64 kPostStockTakeMain = 201105171715;
constexpr qint64 kPostSplitMain = 201105181058;
constexpr qint64 kPostReceiptMain = 201105161611;
constexpr qint64 kPostReceiptLines = 201105161612;
constexpr qint64 kPostPaymentMain = 201105161609;
constexpr qint64 kPostPaymentLines = 201105161610;
constexpr qint64 kPostSettledVoucher = 201104250931;   // receipts and payments alike
constexpr qint64 kPostSalesSettled = 201104250905;
constexpr qint64 kPostPurchaseSettled = 201105161607;
// ui
constexpr qint64 kFormEvent = 201010141743;   // also told when closing a tab fails
// grid: paged lists and the packets of notifications
constexpr qint64 kPacketLoad = 201010052128;
constexpr qint64 kPacketAppend = 201103191620;
constexpr qint64 kPacketUpdate = 201103191625;
constexpr qint64 kSortType = 201010091033;
// print
constexpr qint64 kTemplateLoad = 200909051434;
constexpr qint64 kTemplateList = 201104140956;
constexpr qint64 kTemplateRead = 201104141011;
constexpr qint64 kTemplateWrite = 201104141016;
constexpr qint64 kTemplateEditDelete = 201104171008;
// basic data
constexpr qint64 kCategoryTreeUpdate = 201010060932;
constexpr qint64 kRecordRead = 201010080849;
constexpr qint64 kImportOpenWorkbook = 201202061010;
constexpr qint64 kImportReadColumns = 201202061115;
constexpr qint64 kImportRun = 201202061414;
// vouchers and statistics
constexpr qint64 kVoucherListCloseShown = 201010140742;
constexpr qint64 kStatsClose = 201012181120;
// administration and the shell
constexpr qint64 kOperatorAdd = 201102181442;
constexpr qint64 kPasswordChange = 201005120737;   // the operators' window and the login's alike
constexpr qint64 kZtListRead = 201101201346;
constexpr qint64 kAdminPasswordRead = 201011111719;
constexpr qint64 kAdminPasswordWrite = 201011120109;
constexpr qint64 kZtDelete = 201011111812;
constexpr qint64 kBackup = 201110280827;
constexpr qint64 kRestore = 201110280852;

// ---- numbers of our own

// core
constexpr qint64 kIniWrite = 202612131908;
// data
constexpr qint64 kTemplateDbs = 202612121803;
constexpr qint64 kZtListRecovered = 202612131001;
constexpr qint64 kZtInsert = 202612131002;
constexpr qint64 kInUse = 202612131003;
constexpr qint64 kZtListUpgrade = 202612131004;
constexpr qint64 kZtServerDb = 202612131005;
constexpr qint64 kZtSecret = 202612131006;
constexpr qint64 kFeedStart = 202612131007;
constexpr qint64 kRehash = 202612131008;
constexpr qint64 kServerLost = 202612131009;
constexpr qint64 kKeychain = 202612131903;
constexpr qint64 kStopSignals = 202612131904;
constexpr qint64 kFeed = 202612131905;
constexpr qint64 kSchemaIndexes = 202612130620;
constexpr qint64 kSchemaColumns = 202612130621;
constexpr qint64 kSchemaCollations = 202612130622;
constexpr qint64 kSchemaUpgrade = 202612131909;
constexpr qint64 kSchemaNewer = 202612131910;
constexpr qint64 kSchemaStep = 202612131911;
constexpr qint64 kLedgerRepair = 202612131401;
constexpr qint64 kPostCost = 202612132031;
constexpr qint64 kCostRebuild = 202612132032;
constexpr qint64 kHintBuild = 202612131920;
constexpr qint64 kHintRefresh = 202612131921;
// grid
constexpr qint64 kGridEvent = 202612121810;
constexpr qint64 kPaging = 202612121820;
constexpr qint64 kColumnSettings = 202612131906;
constexpr qint64 kSortSettings = 202612131907;
// print
constexpr qint64 kReportUnknownName = 202612130815;   // a template reads a name no dataset has
constexpr qint64 kReportExpr = 202612131912;
constexpr qint64 kTemplateChooser = 202612131800;
constexpr qint64 kTemplateDesigner = 202612131830;
constexpr qint64 kPrintWindow = 202612131730;
constexpr qint64 kPrintStoreTemplate = 202612131731;
constexpr qint64 kDefaultTemplates = 202612131501;
// basic data
constexpr qint64 kRecordWindow = 202612121821;
constexpr qint64 kRecordList = 202612121822;
// vouchers
constexpr qint64 kRecordChooser = 202612121830;
constexpr qint64 kRecordChooserClose = 202612121831;
constexpr qint64 kRecordChooserView = 202612121832;
constexpr qint64 kPeriodChooser = 202612121833;
constexpr qint64 kReferencePrice = 202612121851;
constexpr qint64 kLookupHint = 202612130655;
constexpr qint64 kSettleVoucher = 202612131101;
constexpr qint64 kVoucherList = 202612131140;
constexpr qint64 kStoreVoucher = 202612131201;
constexpr qint64 kVoucherWindow = 202612131010;
constexpr qint64 kTradeVoucher = 202612131011;
constexpr qint64 kIncomeVoucher = 202612131902;
constexpr qint64 kProductGrid = 202612131901;
// statistics
constexpr qint64 kStatsConditions = 202612131801;
constexpr qint64 kStatsWindow = 202612131802;
constexpr qint64 kIncomeStats = 202612140901;
// administration
constexpr qint64 kNumberingWindow = 202612131301;
constexpr qint64 kSettingsSystem = 202612131302;
constexpr qint64 kSettingsCommon = 202612131303;
constexpr qint64 kDataCheckWindow = 202612131402;
constexpr qint64 kStartPage = 202612131012;
constexpr qint64 kOperatorWindow = 202612121823;
// the shell
constexpr qint64 kMainMenu = 202612121800;
constexpr qint64 kUncaught = 202612121801;
constexpr qint64 kStartUp = 202612121802;
constexpr qint64 kLogin = 202612121804;
constexpr qint64 kZtInfoWindow = 202612121805;
constexpr qint64 kZtChooser = 202612121806;
constexpr qint64 kCloseDm = 202612131913;
constexpr qint64 kRemoveOldFolder = 202612131914;

}   // namespace ErrNo
