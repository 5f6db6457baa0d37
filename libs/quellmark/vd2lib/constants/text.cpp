#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::constants::text {

// Elements initialise in order, so a copy or a join reads texts defined
// above it.
const std::string g_texts[TEXT_COUNT] = {
    /* members_object */ "Members object",
    /* members_object_suffix */ " (Members)",
    /* members_desc */ "Login to a members' server to use this object.",
    /* swap_note_at_bank */ "Swap this note at any bank for the equivalent item",
    /* take */ "Take",
    /* drop */ "Drop",
    /* hidden */ "Hidden",
    /* ok */ "Ok",
    /* select */ "Select",
    /* continu */ "Continue",
    /* discard */ "Discard",
    /* null */ "null",
    /* donotremember1 */ "Trust this device",
    /* donotremember2 */ "for 30 days: ",
    /* invalid_player_name */ "Invalid player name.",
    /* you_cant_report_yourself */ "You can't report yourself!",
    /* you_cant_report_staff_for_impersonation1 */ "Torvik staff will never ask for your password.",
    /* you_cant_report_staff_for_impersonation2 */ "You can spot a Torvik moderator by the gold crown next to their name.",
    /* you_cant_report_staff_for_impersonation3 */ "This player is a member of Torvik staff.",
    /* unable_to_send_snapshot_busy */ "Unable to send abuse report - system busy.",
    /* you_already_sent_a_snapshot1 */ "You already sent a snapshot under 60 secs ago! Do not abuse this system!",
    /* you_already_sent_a_snapshot2 */ "Please wait before sending another report.",
    /* abuse_report_received */ "Thank-you, your abuse report has been received.",
    /* invalid_name */ "Invalid name.",
    /* ignore_list_full */ "Your ignore list is full, max of 100 for free users, and 400 for members.",
    /* use_members_server_item */ "You need to be on a members' server to use this item.",
    /* nothing_interesting_happens */ "Nothing interesting happens.",
    /* i_cant_reach_that */ "I can't reach that!",
    /* invalid_teleport */ "You can't teleport from here.",
    /* use_members_server_coord */ "You need to be on a members' server to go there.",
    /* unable_to_add_friend */ "Unable to add friend - system busy.",
    /* unable_to_add_ignore */ "Unable to add name - system busy.",
    /* unable_to_add_friend_exists */ "Unable to add friend - unknown player.",
    /* unable_to_add_ignore_exists */ "Unable to add name - unknown player.",
    /* unable_to_add_friend_self */ "You can't add yourself to your own friend list.",
    /* unable_to_add_ignore_self */ "You can't add yourself to your own ignore list.",
    /* unknown_friend_displayname_placeholder */ "Friend",
    /* friendlist_full1 */ "Your friend list is full.",
    /* friendlist_full2 */ "Max of 100 for free users, and 400 for members.",
    /* unable_to_delete_friend */ "Unable to delete friend - system busy.",
    /* unable_to_delete_ignore */ "Unable to delete name - system busy.",
    /* unable_to_send_message_busy */ "Unable to send message - system busy.",
    /* unable_to_send_message_unavailable1 */ "Unable to send message - player unavailable.",
    /* unable_to_send_message_unavailable2 */ "Unable to send message - player not online.",
    /* unable_to_send_message_password_a */ "You appear to be telling someone your password - please don't!",
    /* unable_to_send_message_password_b */ "Your message was not sent.",
    /* unable_to_send_message_quickchat */ "Unable to send message - quick chat only.",
    /* unable_to_send_message_notfriend1 */ "Unable to send message - that player is not on your friend list.",
    /* unable_to_send_message_notfriend2 */ "Add them as a friend to send them messages.",
    /* snapshot_buffer_empty1 */ "Unable to send abuse report - no chat to report.",
    /* snapshot_buffer_empty2 */ "The player must have spoken recently.",
    /* namedialog_notfound */ "No player of that name could be found.",
    /* no_name_playername */ "#Player",
    /* chat_disabled */ "Chat is disabled in this area.",
    /* unable_to_send_message_not_in_friendschat */ "You are not currently in a chat-channel.",
    /* unable_to_send_message_friendschat_too_low_rank */ "You do not have a high enough rank to talk in this channel.",
    /* unable_to_send_message_friendschat_error */ "Unable to send message to the channel - system busy.",
    /* friend_chat_still_in_channel */ "You are already in a chat-channel.",
    /* friend_chat_not_in_channel */ "You are not in a chat-channel.",
    /* friend_chat_attempting_join */ "Attempting to join chat-channel...",
    /* friend_chat_sending_leave_req */ "Sending request to leave chat-channel...",
    /* friend_chat_join_in_progress */ "Already attempting to join a chat-channel - please wait.",
    /* friend_chat_leave_in_progress */ "Already attempting to leave a chat-channel - please wait.",
    /* friend_chat_invalid_name */ "Invalid channel name.",
    /* friend_chat_not_available */ "The chat-channel system is currently unavailable.",
    /* friend_chat_join_success_a */ "Now talking in chat-channel ",
    /* friend_chat_join_success_b */ "To talk, start each line of chat with the / symbol.",
    /* friend_chat_join_error */ "Unable to join chat-channel - please try again later.",
    /* friend_chat_join_attackblocked */ "You are temporarily blocked from joining channels - please try again later.",
    /* friend_chat_join_notexist */ "The channel you tried to join does not exist.",
    /* friend_chat_join_roomfull */ "The channel you tried to join is full.",
    /* friend_chat_join_lowrank */ "You do not have a high enough rank to join this channel.",
    /* friend_chat_join_banned */ "You are temporarily banned from this channel.",
    /* friend_chat_join_ignorelist */ "You are on the channel owner's ignore list.",
    /* friend_chat_user_joined */ " joined the channel.",
    /* friend_chat_user_left */ " left the channel.",
    /* friend_chat_user_kicked */ " was kicked from the channel.",
    /* friend_chat_leave_kicked */ "You have been kicked from the channel.",
    /* friend_chat_leave_removed */ "You have been removed from this channel.",
    /* friend_chat_leave_default */ "You have left the channel.",
    /* friend_chat_enabled_a */ "Your chat-channel is now enabled.",
    /* friend_chat_enabled_b */ "Join your channel by clicking 'Join Chat' and typing: ",
    /* friend_chat_disabled */ "Your chat-channel has now been disabled.",
    /* friend_chat_kick_low_rank */ "You do not have a high enough rank to kick in this channel.",
    /* friend_chat_kick_user_higher */ "You cannot kick a user of equal or higher rank.",
    /* friend_chat_kick_not_found */ "That user is not in this channel.",
    /* friend_chat_kick_success */ "Your request to kick/ban this user was successful.",
    /* friend_chat_kick_success_reset */ "Your request to refresh this user's temporary ban was successful.",
    /* unable_to_send_message_clanchat_error */ "Unable to send message to your clan - system busy.",
    /* unable_to_send_message_clanchat_too_low_rank */ "You do not have a high enough rank to talk in your clan chat.",
    /* loading */ "Loading - please wait.",
    /* conlost */ "Connection lost",
    /* attempt_to_reestablish */ "Please wait - attempting to reestablish",
    /* mainloadjc */ "Reading server config...",
    /* mainload0 */ "Starting game engine...",
    /* mainload20 */ "Prepared visibility map",
    /* mainload30 */ "Connecting to update server",
    /* mainload40 */ "Checking for updates - ",
    /* mainload40b */ "Loaded update list",
    /* mainload45 */ "Prepared sound engine",
    /* mainload50 */ "Loading fonts - ",
    /* mainload50b */ "Loaded fonts",
    /* mainload60 */ "Loading title screen - ",
    /* mainload60b */ "Loaded title screen",
    /* mainload70 */ "Loading config - ",
    /* mainload70b */ "Loaded config",
    /* mainload80 */ "Loading sprites - ",
    /* mainload80b */ "Loaded sprites",
    /* mainload85 */ "Loading game screen - ",
    /* mainload85b */ "Loaded gamescreen",
    /* mainload90 */ "Loading textures - ",
    /* mainload90b */ "Loaded textures",
    /* mainload110 */ "Loaded input handler",
    /* mainload120 */ "Loading wordpack - ",
    /* mainload120b */ "Loaded wordpack",
    /* mainload130 */ "Loading interfaces - ",
    /* mainload130b */ "Loaded interfaces",
    /* mainload140 */ "Loading world map - ",
    /* mainload140b */ "Loaded world map",
    /* visitSupportPage */ "Please visit the support page for assistance.",
    /* recoverAccount */ "Recover Account",
    /* appealPage */ "View Appeal Options",
    /* login_totp_length_a */ "",
    /* login_totp_length_b */ "Please enter a 6-digit PIN.",
    /* login_totp_length_c */ "",
    /* loginhop_a */ "You have only just left another world.",
    /* loginhop_b */ "Your profile will be transferred in:",
    /* loginhop_c */ " seconds.",
    /* loginm3_a */ "Connection timed out.",
    /* loginm3_b */ "Please try using a different world.",
    /* loginm3_c */ "",
    /* loginm2_a */ "",
    /* loginm2_b */ "Error connecting to server.",
    /* loginm2_c */ "",
    /* loading_badjavcfg */ "Error connecting to server.",
    /* loading_nojavcfg */ "Error connecting to server.<br>Please check your network connection and try again",
    /* loginm1_a */ "No response from server.",
    /* loginm1_b */ "Please try using a different world.",
    /* loginm1_c */ "",
    /* login3_a */ "",
    /* login3_b */ "Invalid username/email or password.",
    /* login3_c */ "",
    /* login4_a */ "Your account has been involved",
    /* login4_b */ "in serious rule breaking.",
    /* login4_c */ "",
    /* login5_a */ "Either your account is still logged in, or the last",
    /* login5_b */ "world you were using has become unavailable.",
    /* login5_c */ "Please try again later.",
    /* login6_a */ "Quellmark has been updated!",
    /* login6_b */ "Please restart the app.",
    /* login6_c */ "",
    /* login7_a */ "This world is full.",
    /* login7_b */ "Please use a different world.",
    /* login7_c */ "",
    /* login8_a */ "Unable to connect.",
    /* login8_b */ "Login server offline.",
    /* login8_c */ "",
    /* login9_a */ "Login limit exceeded.",
    /* login9_b */ "Too many connections from your address.",
    /* login9_c */ "",
    /* login10_a */ "Unable to connect.",
    /* login10_b */ "Bad session id.",
    /* login10_c */ "",
    /* login11_a */ "We suspect someone knows your password.",
    /* login11_b */ "Press 'change your password' on front page.",
    /* login11_c */ "",
    /* login12_a */ "You need a members account to login to this world.",
    /* login12_b */ "Please subscribe, or use a different world.",
    /* login12_c */ "",
    /* login13_a */ "Could not complete login.",
    /* login13_b */ "Please try using a different world.",
    /* login13_c */ "",
    /* login14_a */ "The server is being updated.",
    /* login14_b */ "Please wait 1 minute and try again.",
    /* login14_c */ "",
    /* login16_a */ "Too many login attempts.",
    /* login16_b */ "You can use the Torvik Launcher to continue playing.",
    /* login16_c */ "Press the button below to download it now.",
    /* login17_a */ "To access this free world, log into a",
    /* login17_b */ "members world and move your character",
    /* login17_c */ "to a non-members area.",
    /* login18_a */ "Your account has been locked due to",
    /* login18_b */ "suspicious activity.",
    /* login18_c */ "Please recover your account.",
    /* login19_a */ "This world is running a closed Beta.",
    /* login19_b */ "Sorry invited players only.",
    /* login19_c */ "Please use a different world.",
    /* login20_a */ "Invalid loginserver requested.",
    /* login20_b */ "Please try using a different world.",
    /* login20_c */ "",
    /* login22_a */ "You were disconnected from the server.",
    /* login22_b */ "Please try again.",
    /* login22_c */ "",
    /* login23_a */ "No reply from loginserver.",
    /* login23_b */ "Please wait 1 minute and try again.",
    /* login23_c */ "",
    /* login24_a */ "Error loading your profile.",
    /* login24_b */ "Please contact customer support.",
    /* login24_c */ "",
    /* login25_a */ "Unexpected loginserver response.",
    /* login25_b */ "Please try using a different world.",
    /* login25_c */ "",
    /* login26_a */ "This device's address has been blocked",
    /* login26_b */ "as it was used to break our rules.",
    /* login26_c */ "",
    /* login27_a */ "",
    /* login27_b */ "Service unavailable.",
    /* login27_c */ "",
    /* login28_a */ "",
    /* login28_b */ "Please enter your username/email address.",
    /* login28_c */ "",
    /* login29_a */ "",
    /* login29_b */ "Please enter your password.",
    /* login29_c */ "",
    /* login31_a */ "Your account must have a displayname set",
    /* login31_b */ "in order to play the game.  Please set it",
    /* login31_c */ "via the website, or the main game.",
    /* login32_a */ "The unpaid balance on your account needs",
    /* login32_b */ "to be resolved before you can play.",
    /* login32_c */ g_texts[119],
    /* login37_a */ "Your account is currently inaccessible.",
    /* login37_b */ "Please try again in a few minutes.",
    /* login37_c */ "",
    /* login38_a */ "You need to vote to play!",
    /* login38_b */ "Visit www.quellmark.example/vote to cast your vote",
    /* login38_c */ "and then come back here!",
    /* login55_a */ "Sorry, but your account is not eligible to play.",
    /* login55_b */ "For more information, please take a look at",
    /* login55_c */ "our terms and conditions.",
    /* login55_terms */ "Terms & Conditions",
    /* login56_a */ "Enter the 6-digit code generated by your",
    /* login56_b */ "authenticator app.",
    /* login56_c */ "",
    /* login57_a */ "The code you entered was incorrect.",
    /* login57_b */ "Please try again.",
    /* login57_c */ "",
    /* login62_a */ "Login attempt timed out.",
    /* login62_b */ "Please try again.",
    /* login62_c */ "",
    /* login63_a */ "You were signed out.",
    /* login63_b */ "Please sign in again.",
    /* login63_c */ "",
    /* login65_a */ "Failed to login.",
    /* login65_b */ "Please try again.",
    /* login65_c */ "",
    /* login66_a */ "Veldmoor has been updated!",
    /* login66_b */ "Please update the app.",
    /* login66_c */ "",
    /* update_app_button */ "Update App",
    /* loginmis_a */ "Unexpected server response",
    /* loginmis_b */ "Please try using a different world.",
    /* loginmis_c */ "",
    /* loginTokenCancelled_a */ "Your sign-in attempt was cancelled.",
    /* loginTokenCancelled_b */ "Please try again.",
    /* loginTokenCancelled_c */ "",
    /* loginDevFileNotFound_a */ "Dev credentials not found.",
    /* loginDevFileNotFound_b */ "Try logging in manually.",
    /* loginDevFileNotFound_c */ "",
    /* snapshot_pleaseclose1 */ "Please close the interface you have open",
    /* snapshot_pleaseclose2 */ "before using 'Report Abuse'.",
    /* systemupdate */ "System update in: ",
    /* tradereq */ "wishes to trade with you.",
    /* duelreq */ "wishes to duel with you.",
    /* friendlogin */ " has logged in.",
    /* friendlogout */ " has logged out.",
    /* unabletofind */ "Unable to find ",
    /* entermessage */ "Enter message to send to ",
    /* use */ "Use",
    /* examine */ "Examine",
    /* attack */ "Attack",
    /* chooseoption */ "Choose Option",
    /* moreoptions */ " more options",
    /* walkhere */ "Walk here",
    /* toggletilemark */ "Toggle mark",
    /* level */ "level-",
    /* skill */ "skill-",
    /* pleasewait */ "Please wait...",
    /* close */ "Close",
    /* world_transfer_pending */ "Please wait - your profile is being transferred.",
    /* miniseperator */ " ",
    /* million */ "M",
    /* million_short */ "M",
    /* thousand */ "K",
    /* thousand_short */ "K",
    /* friend_loading */ "Loading friend list",
    /* ignore_loading */ "Loading ignore list",
    /* friend_connecting */ "Connecting to friend server",
    /* friend_connecting2 */ "Please wait...",
    /* friend_connecting3 */ "Connecting to friend server...",
    /* offline */ "Offline",
    /* world */ "World",
    /* classicworld */ "Classic",
    /* remove */ "Remove",
    /* message */ "Message",
    /* reportabuse */ "Report abuse",
    /* addignore */ "Add ignore",
    /* addfriend */ "Add friend",
    /* accepttrade */ "Accept trade",
    /* acceptchal */ "Accept challenge",
    /* enterfriend_add */ "Enter name of friend to add to list",
    /* enterfriend_del */ "Enter name of friend to delete from list",
    /* enterignore_add */ "Enter name of player to add to list",
    /* enterignore_del */ "Enter name of player to delete from list",
    /* muteon */ "Moderator option: Mute player for 48 hours: <lt>ON<gt>",
    /* muteoff */ "Moderator option: Mute player for 48 hours: <lt>OFF<gt>",
    /* enteramount */ "Enter amount:",
    /* entername */ "Enter name:",
    /* enterobjectname */ "Enter object name:",
    /* noobjectfound */ "No matching objects found, please shorten search",
    /* clicktocontinue */ "Click here to continue",
    /* from */ "From",
    /* to */ "To",
    /* friendlistfull */ "Your friend list is full. Max of 100 for free users, and 400 for members",
    /* friendlistdupe */ " is already on your friend list",
    /* ignorelistfull */ "Your ignore list is full. Max of 100 for free users, and 400 for members",
    /* ignorelistdupe */ " is already on your ignore list",
    /* friendcantaddself */ "You can't add yourself to your own friend list",
    /* ignorecantaddself */ "You can't add yourself to your own ignore list",
    /* friendlist_timed_save */ "Changes will take effect on your clan in the next 60 seconds.",
    /* removeignore1 */ "Please remove ",
    /* removeignore2 */ " from your ignore list first",
    /* removefriend1 */ "Please remove ",
    /* removefriend2 */ " from your friend list first",
    /* chatcol0 */ "yellow:",
    /* chatcol1 */ "red:",
    /* chatcol2 */ "green:",
    /* chatcol3 */ "cyan:",
    /* chatcol4 */ "purple:",
    /* chatcol5 */ "white:",
    /* chatcol6 */ "flash1:",
    /* chatcol7 */ "flash2:",
    /* chatcol8 */ "flash3:",
    /* chatcol9 */ "glow1:",
    /* chatcol10 */ "glow2:",
    /* chatcol11 */ "glow3:",
    /* chatcol12 */ "rainbow:",
    /* chatcol13 */ "pattern",
    /* chateffect1 */ "wave:",
    /* chateffect2 */ "wave2:",
    /* chateffect3 */ "shake:",
    /* chateffect4 */ "scroll:",
    /* chateffect5 */ "slide:",
    /* publicchat */ "chat",
    /* privatechat */ "Private chat",
    /* tradechat */ "Trade/compete",
    /* toggle_on */ "On",
    /* toggle_friends */ "Friends",
    /* toggle_off */ "Off",
    /* toggle_hide */ "Hide",
    /* loading_title */ "Quellmark is loading - please wait...",
    /* pleaselogin1 */ "",
    /* pleaselogin2 */ "Enter your username & password.",
    /* pleaselogin3 */ "",
    /* login_warning_title */ "Warning!",
    /* login_warning_pvp1 */ "This is a <col=ff0000>PvP<col=ffffff> world.",
    /* login_warning_pvp2 */ "Other players can attack you almost anywhere",
    /* login_warning_pvp3 */ "and you may lose items when you die.",
    /* login_warning_high_risk1 */ "This is a <col=ffff00>High Risk<col=ffffff> world.",
    /* login_warning_high_risk2 */ "Protect Item will not work here.",
    /* login_warning_high_risk3 */ "You will lose all of your items when you die.",
    /* login_warning_high_risk_pvp1 */ "This is a <col=ffff00>High Risk <col=ff0000>PvP<col=ffffff> world.",
    /* login_warning_high_risk_pvp2 */ "Other players can attack you and Protect Item will not work.",
    /* login_warning_high_risk_pvp3 */ "You will lose all of your items when you die.",
    /* login_notification_nosave1 */ "This is a <col=00ffff>Beta<col=ffffff> world.",
    /* login_notification_nosave2 */ "Progress made on this world will not be saved.",
    /* login_notification_nosave3 */ "",
    /* login_enter_pin_title */ "Authenticator",
    /* login_cant_log_in */ "<u=ff>Can't Log In?</u>",
    /* connecting1 */ "",
    /* connecting2 */ "Connecting to server...",
    /* connecting3 */ "",
    /* pending_transactions1 */ "You have purchases that have not been applied",
    /* pending_transactions2 */ "to an account yet.",
    /* pending_transactions3 */ "Apply them to %s?",
    /* pending_transactions3_default */ "Apply them to current account?",
    /* applying_pending1 */ "",
    /* applying_pending2 */ "Applying your purchases...",
    /* applying_pending3 */ "",
    /* applying_pending_success1 */ "",
    /* applying_pending_success2 */ "Your purchases have been applied.",
    /* applying_pending_success3 */ "",
    /* applying_pending_failed1 */ "Your purchases could not be applied.",
    /* applying_pending_failed2 */ "Please try again later.",
    /* applying_pending_failed3 */ "",
    /* apply */ "Apply",
    /* retry */ "Retry",
    /* later */ "Later",
    /* gamecenter1 */ "",
    /* gamecenter2 */ "Connecting to Game Center...",
    /* gamecenter3 */ "",
    /* gamecenterDisabled1 */ "Game Center is not signed in.",
    /* gamecenterDisabled2 */ "Please sign in to Game Center",
    /* gamecenterDisabled3 */ "in your device's settings.",
    /* gamecenterAccessError1 */ "",
    /* gamecenterAccessError2 */ "Unable to access Game Center.",
    /* gamecenterAccessError3 */ "",
    /* gamecenterUnderage1 */ "Sorry, but your account is not eligible to play.",
    /* gamecenterUnderage2 */ g_texts[227],
    /* gamecenterUnderage3 */ g_texts[228],
    /* googlelogin1 */ "",
    /* googlelogin2 */ "Connecting to Google Play...",
    /* googlelogin3 */ "",
    /* torvikWeblogin1 */ "Connecting to Torvik...",
    /* torvikWeblogin2 */ "Please finish signing in in your browser.",
    /* torvikWeblogin3 */ "",
    /* steamlogin1 */ "",
    /* steamlogin2 */ "Connecting to Steam...",
    /* steamlogin3 */ "",
    /* steamAccountCheck1 */ "Checking your Steam account...",
    /* steamLink1 */ "Link your Steam account",
    /* steamLink2 */ "Have you played Veldmoor or Quellmark before?",
    /* steamLinkYesButton */ "Yes",
    /* steamLinkNoButton */ "No",
    /* steamLinkYesCaption */ "Sign in to your existing account to link it with Steam.",
    /* steamLinkNoCaption */ "Create a new account linked with Steam.",
    /* steamLinkConfirmCaption */ "Only one account can currently be associated with Steam. If you proceed, you will not be able to log-in via Steam with any other existing accounts.",
    /* steamloginAccessError1 */ "",
    /* steamloginAccessError2 */ "Unable to access Steam.",
    /* steamloginAccessError3 */ "",
    /* steamRequired1 */ "",
    /* steamRequired2 */ "Steam must be running to play.",
    /* steamRequired3 */ "",
    /* googleloginAccessError1 */ "",
    /* googleloginAccessError2 */ "Unable to access Google Play.",
    /* googleloginAccessError3 */ "",
    /* open_store1 */ "",
    /* open_store2 */ "Opening the store...",
    /* open_store3 */ "",
    /* server_rebooted1 */ "The game servers are currently being updated.",
    /* server_rebooted2 */ "Please wait a few minutes",
    /* server_rebooted3 */ "and then try again.",
    /* server_logoff1 */ "",
    /* server_logoff2 */ "You have been logged out.",
    /* server_logoff3 */ "",
    /* usernameprompt */ "Login: ",
    /* passwordprompt */ "Password: ",
    /* pinprompt */ "PIN: ",
    /* welcometoveldmoor */ "Welcome to Quellmark",
    /* newuser */ "New User",
    /* existinguser */ "Existing User",
    /* loginGameCenter */ "Sign in with Game Center",
    /* loginGooglePlay */ "Sign in with Google Play",
    /* loginSteam */ "Sign in with Steam",
    /* loginVdAccount */ "Sign in with Email / Username",
    /* createAccount */ "Create Account",
    /* login */ "Login",
    /* logoutSSO */ "Sign Out",
    /* cancel */ "Cancel",
    /* rememberUsername */ "Remember username",
    /* hideUsername */ "Hide username",
    /* fullscreen */ "Fullscreen",
    /* invalidusername_a */ "Invalid username or password.",
    /* invalidusername_b */ "If you have upgraded to a Torvik Account, you",
    /* invalidusername_c */ "need to log in using the <u=ffd200><col=ffd200>Torvik Launcher</col></u> instead.",
    /* tryagain */ "Try again",
    /* forgotpassword */ "Forgotten your password?",
    /* forgotpasswordtitle */ "Forgotten your Quellmark password?",
    /* recoverprompt */ "Username/email: ",
    /* recover */ "Recover",
    /* back */ "Back",
    /* loginhelp_password */ "<col=ffffff>Can't login? Click Here.",
    /* loginhelp_other */ "<col=ffffff>Other problems? Click Here.",
    /* loginhelp_generic */ "<col=ffffff>Need help? Click Here.",
    /* redirect1 */ "",
    /* redirect2 */ "Page has opened in the browser.",
    /* redirect3 */ "",
    /* account_appeal_login_a */ "Please enter your Quellmark username",
    /* account_appeal_login_b */ "or email address. Please note your Veldmoor",
    /* account_appeal_login_c */ "progress is not transferred to Quellmark.",
    /* accountappeal_m2_a */ g_texts[463],
    /* accountappeal_m2_b */ g_texts[464],
    /* accountappeal_m2_c */ g_texts[465],
    /* accountappeal_m3_a */ "",
    /* accountappeal_m3_b */ "Your appeal has been sent.",
    /* accountappeal_m3_c */ "",
    /* accountappeal_m4_a */ "Your appeal could not be sent.",
    /* accountappeal_m4_b */ "Please try again later.",
    /* accountappeal_m4_c */ "",
    /* accountappeal_m5_a */ "No account was found for those details.",
    /* accountappeal_m5_b */ "Please check what you entered",
    /* accountappeal_m5_c */ "and try again.",
    /* accountappeal_m6_a */ "",
    /* accountappeal_m6_b */ "Too many appeal attempts.",
    /* accountappeal_m6_c */ "",
    /* accountappeal_m7_a */ "If your Quellmark account was",
    /* accountappeal_m7_b */ "created after 24th November 2010, please use your",
    /* accountappeal_m7_c */ "Quellmark username instead.",
    /* dateOfBirthNotSet1 */ "",
    /* dateOfBirthNotSet2 */ "Your date of birth has not been set.",
    /* dateOfBirthNotSet3 */ "",
    /* setDateOfBirth */ "Set Date of Birth",
    /* dateOfBirthPending1 */ "",
    /* dateOfBirthPending2 */ "Your date of birth is being checked.",
    /* dateOfBirthPending3 */ "",
    /* dobPrompt1 */ "",
    /* dobPrompt2 */ "Please enter your date of birth (DD/MM/YYYY)",
    /* dobPrompt3 */ "",
    /* updatingDob1 */ "",
    /* updatingDob2 */ "Updating your date of birth...",
    /* updatingDob3 */ "",
    /* dobGenericError1 */ "Your date of birth could not be saved.",
    /* dobGenericError2 */ "Please try again later. If the problem ",
    /* dobGenericError3 */ "persists, please contact support.",
    /* dobDateFormatError1 */ "Date not valid.",
    /* dobDateFormatError2 */ "Please ensure date follows the format",
    /* dobDateFormatError3 */ " DD/MM/YYYY and is after 01/01/1900.",
    /* dobDateCharactersMissingError1 */ "Date not valid.",
    /* dobDateCharactersMissingError2 */ "Please ensure all characters are populated.",
    /* dobDateCharactersMissingError3 */ "in the format DD/MM/YYYY.",
    /* dobPlayerNotOldEnoughError1 */ "You are not old enough to play.",
    /* dobPlayerNotOldEnoughError2 */ "Please refer to our privacy policy for",
    /* dobPlayerNotOldEnoughError3 */ "more information.",
    /* selectaworld */ "Select a world",
    /* membersonlyworld */ "Members only world",
    /* freeworld */ "Free world",
    /* sl_world */ "World",
    /* sl_players */ "Players",
    /* sl_location */ "Location",
    /* sl_type */ "Type",
    /* offlineworld */ "OFF",
    /* fullworld */ "FULL",
    /* loadingdotdotdot */ "Loading...",
    /* clicktoswitch */ "Click to switch",
    /* setDefaultWorld */ "Set as default world?",
    /* currentDefaultWorld */ "Current default world is ",
    /* noDefaultWorld */ "No default world is set",
    /* copyright */ "Copyright \xC2""\xA9"" 1999 - %d Torvik Ltd.",
    /* termsAndConditions */ "Terms and Conditions",
    /* privacyPolicy */ "Privacy Policy",
    /* softwareLicenceMobile */ "Software Licence",
    /* gameSubjectToMobile */ std::string("Use of this game is subject to our <col=ffd200>") + g_texts[527] + "</col>, <col=ffd200>" + g_texts[528] + "</col> and <col=ffd200>" + g_texts[529] + "</col>.",
    /* gameSubjectToDesktop */ std::string("Use of this game is subject to our <col=ffd200>") + g_texts[527] + "</col> and <col=ffd200>" + g_texts[528] + "</col>.",
    /* clicktoswitch_mobile */ "Tap to switch",
    /* termsAndPrivacy1 */ "Before using this app, please read and accept our",
    /* termsAndPrivacy2 */ "<col=ffd200>terms of use</col>, <col=ffd200>privacy policy</col>, and <col=ffd200>end user licence</col>",
    /* termsAndPrivacy3 */ "<col=ffd200>agreement (EULA)</col>.",
    /* termsAndPrivacy4 */ "before you continue.",
    /* termsAndPrivacyDeclined1 */ "You must accept the terms to play.",
    /* termsAndPrivacyDeclined2 */ "Press Accept to continue.",
    /* termsAndConditionsUrl */ "https://www.torvik.example/terms",
    /* privacyPolicyUrl */ "https://www.torvik.example/terms/privacy",
    /* eulaUrl */ "https://www.torvik.example/en-GB/legal/eula-veldmoor-quellmark",
    /* iosDataDownloadPrompt1 */ "Additional data (less than 100MB) will be",
    /* iosDataDownloadPrompt2 */ "downloaded now.",
    /* iosDataDownloadPrompt3 */ "A Wi-Fi connection is recommended.",
    /* iosDataDownloadPrompt4 */ "Download now?",
    /* accept */ "Accept",
    /* decline */ "Decline",
    /* downloadLauncher */ "Download Launcher",
    /* torvikLauncherUrl */ "https://www.quellmark.example/launcher",
    /* cantLoginArticleUrl */ "https://support.torvik.example/hc/en-gb/articles/360001552065",
};

const char* const g_textNames[TEXT_COUNT] = {
    "members_object",
    "members_object_suffix",
    "members_desc",
    "swap_note_at_bank",
    "take",
    "drop",
    "hidden",
    "ok",
    "select",
    "continu",
    "discard",
    "null",
    "donotremember1",
    "donotremember2",
    "invalid_player_name",
    "you_cant_report_yourself",
    "you_cant_report_staff_for_impersonation1",
    "you_cant_report_staff_for_impersonation2",
    "you_cant_report_staff_for_impersonation3",
    "unable_to_send_snapshot_busy",
    "you_already_sent_a_snapshot1",
    "you_already_sent_a_snapshot2",
    "abuse_report_received",
    "invalid_name",
    "ignore_list_full",
    "use_members_server_item",
    "nothing_interesting_happens",
    "i_cant_reach_that",
    "invalid_teleport",
    "use_members_server_coord",
    "unable_to_add_friend",
    "unable_to_add_ignore",
    "unable_to_add_friend_exists",
    "unable_to_add_ignore_exists",
    "unable_to_add_friend_self",
    "unable_to_add_ignore_self",
    "unknown_friend_displayname_placeholder",
    "friendlist_full1",
    "friendlist_full2",
    "unable_to_delete_friend",
    "unable_to_delete_ignore",
    "unable_to_send_message_busy",
    "unable_to_send_message_unavailable1",
    "unable_to_send_message_unavailable2",
    "unable_to_send_message_password_a",
    "unable_to_send_message_password_b",
    "unable_to_send_message_quickchat",
    "unable_to_send_message_notfriend1",
    "unable_to_send_message_notfriend2",
    "snapshot_buffer_empty1",
    "snapshot_buffer_empty2",
    "namedialog_notfound",
    "no_name_playername",
    "chat_disabled",
    "unable_to_send_message_not_in_friendschat",
    "unable_to_send_message_friendschat_too_low_rank",
    "unable_to_send_message_friendschat_error",
    "friend_chat_still_in_channel",
    "friend_chat_not_in_channel",
    "friend_chat_attempting_join",
    "friend_chat_sending_leave_req",
    "friend_chat_join_in_progress",
    "friend_chat_leave_in_progress",
    "friend_chat_invalid_name",
    "friend_chat_not_available",
    "friend_chat_join_success_a",
    "friend_chat_join_success_b",
    "friend_chat_join_error",
    "friend_chat_join_attackblocked",
    "friend_chat_join_notexist",
    "friend_chat_join_roomfull",
    "friend_chat_join_lowrank",
    "friend_chat_join_banned",
    "friend_chat_join_ignorelist",
    "friend_chat_user_joined",
    "friend_chat_user_left",
    "friend_chat_user_kicked",
    "friend_chat_leave_kicked",
    "friend_chat_leave_removed",
    "friend_chat_leave_default",
    "friend_chat_enabled_a",
    "friend_chat_enabled_b",
    "friend_chat_disabled",
    "friend_chat_kick_low_rank",
    "friend_chat_kick_user_higher",
    "friend_chat_kick_not_found",
    "friend_chat_kick_success",
    "friend_chat_kick_success_reset",
    "unable_to_send_message_clanchat_error",
    "unable_to_send_message_clanchat_too_low_rank",
    "loading",
    "conlost",
    "attempt_to_reestablish",
    "mainloadjc",
    "mainload0",
    "mainload20",
    "mainload30",
    "mainload40",
    "mainload40b",
    "mainload45",
    "mainload50",
    "mainload50b",
    "mainload60",
    "mainload60b",
    "mainload70",
    "mainload70b",
    "mainload80",
    "mainload80b",
    "mainload85",
    "mainload85b",
    "mainload90",
    "mainload90b",
    "mainload110",
    "mainload120",
    "mainload120b",
    "mainload130",
    "mainload130b",
    "mainload140",
    "mainload140b",
    "visitSupportPage",
    "recoverAccount",
    "appealPage",
    "login_totp_length_a",
    "login_totp_length_b",
    "login_totp_length_c",
    "loginhop_a",
    "loginhop_b",
    "loginhop_c",
    "loginm3_a",
    "loginm3_b",
    "loginm3_c",
    "loginm2_a",
    "loginm2_b",
    "loginm2_c",
    "loading_badjavcfg",
    "loading_nojavcfg",
    "loginm1_a",
    "loginm1_b",
    "loginm1_c",
    "login3_a",
    "login3_b",
    "login3_c",
    "login4_a",
    "login4_b",
    "login4_c",
    "login5_a",
    "login5_b",
    "login5_c",
    "login6_a",
    "login6_b",
    "login6_c",
    "login7_a",
    "login7_b",
    "login7_c",
    "login8_a",
    "login8_b",
    "login8_c",
    "login9_a",
    "login9_b",
    "login9_c",
    "login10_a",
    "login10_b",
    "login10_c",
    "login11_a",
    "login11_b",
    "login11_c",
    "login12_a",
    "login12_b",
    "login12_c",
    "login13_a",
    "login13_b",
    "login13_c",
    "login14_a",
    "login14_b",
    "login14_c",
    "login16_a",
    "login16_b",
    "login16_c",
    "login17_a",
    "login17_b",
    "login17_c",
    "login18_a",
    "login18_b",
    "login18_c",
    "login19_a",
    "login19_b",
    "login19_c",
    "login20_a",
    "login20_b",
    "login20_c",
    "login22_a",
    "login22_b",
    "login22_c",
    "login23_a",
    "login23_b",
    "login23_c",
    "login24_a",
    "login24_b",
    "login24_c",
    "login25_a",
    "login25_b",
    "login25_c",
    "login26_a",
    "login26_b",
    "login26_c",
    "login27_a",
    "login27_b",
    "login27_c",
    "login28_a",
    "login28_b",
    "login28_c",
    "login29_a",
    "login29_b",
    "login29_c",
    "login31_a",
    "login31_b",
    "login31_c",
    "login32_a",
    "login32_b",
    "login32_c",
    "login37_a",
    "login37_b",
    "login37_c",
    "login38_a",
    "login38_b",
    "login38_c",
    "login55_a",
    "login55_b",
    "login55_c",
    "login55_terms",
    "login56_a",
    "login56_b",
    "login56_c",
    "login57_a",
    "login57_b",
    "login57_c",
    "login62_a",
    "login62_b",
    "login62_c",
    "login63_a",
    "login63_b",
    "login63_c",
    "login65_a",
    "login65_b",
    "login65_c",
    "login66_a",
    "login66_b",
    "login66_c",
    "update_app_button",
    "loginmis_a",
    "loginmis_b",
    "loginmis_c",
    "loginTokenCancelled_a",
    "loginTokenCancelled_b",
    "loginTokenCancelled_c",
    "loginDevFileNotFound_a",
    "loginDevFileNotFound_b",
    "loginDevFileNotFound_c",
    "snapshot_pleaseclose1",
    "snapshot_pleaseclose2",
    "systemupdate",
    "tradereq",
    "duelreq",
    "friendlogin",
    "friendlogout",
    "unabletofind",
    "entermessage",
    "use",
    "examine",
    "attack",
    "chooseoption",
    "moreoptions",
    "walkhere",
    "toggletilemark",
    "level",
    "skill",
    "pleasewait",
    "close",
    "world_transfer_pending",
    "miniseperator",
    "million",
    "million_short",
    "thousand",
    "thousand_short",
    "friend_loading",
    "ignore_loading",
    "friend_connecting",
    "friend_connecting2",
    "friend_connecting3",
    "offline",
    "world",
    "classicworld",
    "remove",
    "message",
    "reportabuse",
    "addignore",
    "addfriend",
    "accepttrade",
    "acceptchal",
    "enterfriend_add",
    "enterfriend_del",
    "enterignore_add",
    "enterignore_del",
    "muteon",
    "muteoff",
    "enteramount",
    "entername",
    "enterobjectname",
    "noobjectfound",
    "clicktocontinue",
    "from",
    "to",
    "friendlistfull",
    "friendlistdupe",
    "ignorelistfull",
    "ignorelistdupe",
    "friendcantaddself",
    "ignorecantaddself",
    "friendlist_timed_save",
    "removeignore1",
    "removeignore2",
    "removefriend1",
    "removefriend2",
    "chatcol0",
    "chatcol1",
    "chatcol2",
    "chatcol3",
    "chatcol4",
    "chatcol5",
    "chatcol6",
    "chatcol7",
    "chatcol8",
    "chatcol9",
    "chatcol10",
    "chatcol11",
    "chatcol12",
    "chatcol13",
    "chateffect1",
    "chateffect2",
    "chateffect3",
    "chateffect4",
    "chateffect5",
    "publicchat",
    "privatechat",
    "tradechat",
    "toggle_on",
    "toggle_friends",
    "toggle_off",
    "toggle_hide",
    "loading_title",
    "pleaselogin1",
    "pleaselogin2",
    "pleaselogin3",
    "login_warning_title",
    "login_warning_pvp1",
    "login_warning_pvp2",
    "login_warning_pvp3",
    "login_warning_high_risk1",
    "login_warning_high_risk2",
    "login_warning_high_risk3",
    "login_warning_high_risk_pvp1",
    "login_warning_high_risk_pvp2",
    "login_warning_high_risk_pvp3",
    "login_notification_nosave1",
    "login_notification_nosave2",
    "login_notification_nosave3",
    "login_enter_pin_title",
    "login_cant_log_in",
    "connecting1",
    "connecting2",
    "connecting3",
    "pending_transactions1",
    "pending_transactions2",
    "pending_transactions3",
    "pending_transactions3_default",
    "applying_pending1",
    "applying_pending2",
    "applying_pending3",
    "applying_pending_success1",
    "applying_pending_success2",
    "applying_pending_success3",
    "applying_pending_failed1",
    "applying_pending_failed2",
    "applying_pending_failed3",
    "apply",
    "retry",
    "later",
    "gamecenter1",
    "gamecenter2",
    "gamecenter3",
    "gamecenterDisabled1",
    "gamecenterDisabled2",
    "gamecenterDisabled3",
    "gamecenterAccessError1",
    "gamecenterAccessError2",
    "gamecenterAccessError3",
    "gamecenterUnderage1",
    "gamecenterUnderage2",
    "gamecenterUnderage3",
    "googlelogin1",
    "googlelogin2",
    "googlelogin3",
    "torvikWeblogin1",
    "torvikWeblogin2",
    "torvikWeblogin3",
    "steamlogin1",
    "steamlogin2",
    "steamlogin3",
    "steamAccountCheck1",
    "steamLink1",
    "steamLink2",
    "steamLinkYesButton",
    "steamLinkNoButton",
    "steamLinkYesCaption",
    "steamLinkNoCaption",
    "steamLinkConfirmCaption",
    "steamloginAccessError1",
    "steamloginAccessError2",
    "steamloginAccessError3",
    "steamRequired1",
    "steamRequired2",
    "steamRequired3",
    "googleloginAccessError1",
    "googleloginAccessError2",
    "googleloginAccessError3",
    "open_store1",
    "open_store2",
    "open_store3",
    "server_rebooted1",
    "server_rebooted2",
    "server_rebooted3",
    "server_logoff1",
    "server_logoff2",
    "server_logoff3",
    "usernameprompt",
    "passwordprompt",
    "pinprompt",
    "welcometoveldmoor",
    "newuser",
    "existinguser",
    "loginGameCenter",
    "loginGooglePlay",
    "loginSteam",
    "loginVdAccount",
    "createAccount",
    "login",
    "logoutSSO",
    "cancel",
    "rememberUsername",
    "hideUsername",
    "fullscreen",
    "invalidusername_a",
    "invalidusername_b",
    "invalidusername_c",
    "tryagain",
    "forgotpassword",
    "forgotpasswordtitle",
    "recoverprompt",
    "recover",
    "back",
    "loginhelp_password",
    "loginhelp_other",
    "loginhelp_generic",
    "redirect1",
    "redirect2",
    "redirect3",
    "account_appeal_login_a",
    "account_appeal_login_b",
    "account_appeal_login_c",
    "accountappeal_m2_a",
    "accountappeal_m2_b",
    "accountappeal_m2_c",
    "accountappeal_m3_a",
    "accountappeal_m3_b",
    "accountappeal_m3_c",
    "accountappeal_m4_a",
    "accountappeal_m4_b",
    "accountappeal_m4_c",
    "accountappeal_m5_a",
    "accountappeal_m5_b",
    "accountappeal_m5_c",
    "accountappeal_m6_a",
    "accountappeal_m6_b",
    "accountappeal_m6_c",
    "accountappeal_m7_a",
    "accountappeal_m7_b",
    "accountappeal_m7_c",
    "dateOfBirthNotSet1",
    "dateOfBirthNotSet2",
    "dateOfBirthNotSet3",
    "setDateOfBirth",
    "dateOfBirthPending1",
    "dateOfBirthPending2",
    "dateOfBirthPending3",
    "dobPrompt1",
    "dobPrompt2",
    "dobPrompt3",
    "updatingDob1",
    "updatingDob2",
    "updatingDob3",
    "dobGenericError1",
    "dobGenericError2",
    "dobGenericError3",
    "dobDateFormatError1",
    "dobDateFormatError2",
    "dobDateFormatError3",
    "dobDateCharactersMissingError1",
    "dobDateCharactersMissingError2",
    "dobDateCharactersMissingError3",
    "dobPlayerNotOldEnoughError1",
    "dobPlayerNotOldEnoughError2",
    "dobPlayerNotOldEnoughError3",
    "selectaworld",
    "membersonlyworld",
    "freeworld",
    "sl_world",
    "sl_players",
    "sl_location",
    "sl_type",
    "offlineworld",
    "fullworld",
    "loadingdotdotdot",
    "clicktoswitch",
    "setDefaultWorld",
    "currentDefaultWorld",
    "noDefaultWorld",
    "copyright",
    "termsAndConditions",
    "privacyPolicy",
    "softwareLicenceMobile",
    "gameSubjectToMobile",
    "gameSubjectToDesktop",
    "clicktoswitch_mobile",
    "termsAndPrivacy1",
    "termsAndPrivacy2",
    "termsAndPrivacy3",
    "termsAndPrivacy4",
    "termsAndPrivacyDeclined1",
    "termsAndPrivacyDeclined2",
    "termsAndConditionsUrl",
    "privacyPolicyUrl",
    "eulaUrl",
    "iosDataDownloadPrompt1",
    "iosDataDownloadPrompt2",
    "iosDataDownloadPrompt3",
    "iosDataDownloadPrompt4",
    "accept",
    "decline",
    "downloadLauncher",
    "torvikLauncherUrl",
    "cantLoginArticleUrl",
};

const std::string& members_object = g_texts[0];
const std::string& members_object_suffix = g_texts[1];
const std::string& members_desc = g_texts[2];
const std::string& swap_note_at_bank = g_texts[3];
const std::string& take = g_texts[4];
const std::string& drop = g_texts[5];
const std::string& hidden = g_texts[6];
const std::string& ok = g_texts[7];
const std::string& select = g_texts[8];
const std::string& continu = g_texts[9];
const std::string& discard = g_texts[10];
const std::string& null = g_texts[11];
const std::string& donotremember1 = g_texts[12];
const std::string& donotremember2 = g_texts[13];
const std::string& invalid_player_name = g_texts[14];
const std::string& you_cant_report_yourself = g_texts[15];
const std::string& you_cant_report_staff_for_impersonation1 = g_texts[16];
const std::string& you_cant_report_staff_for_impersonation2 = g_texts[17];
const std::string& you_cant_report_staff_for_impersonation3 = g_texts[18];
const std::string& unable_to_send_snapshot_busy = g_texts[19];
const std::string& you_already_sent_a_snapshot1 = g_texts[20];
const std::string& you_already_sent_a_snapshot2 = g_texts[21];
const std::string& abuse_report_received = g_texts[22];
const std::string& invalid_name = g_texts[23];
const std::string& ignore_list_full = g_texts[24];
const std::string& use_members_server_item = g_texts[25];
const std::string& nothing_interesting_happens = g_texts[26];
const std::string& i_cant_reach_that = g_texts[27];
const std::string& invalid_teleport = g_texts[28];
const std::string& use_members_server_coord = g_texts[29];
const std::string& unable_to_add_friend = g_texts[30];
const std::string& unable_to_add_ignore = g_texts[31];
const std::string& unable_to_add_friend_exists = g_texts[32];
const std::string& unable_to_add_ignore_exists = g_texts[33];
const std::string& unable_to_add_friend_self = g_texts[34];
const std::string& unable_to_add_ignore_self = g_texts[35];
const std::string& unknown_friend_displayname_placeholder = g_texts[36];
const std::string& friendlist_full1 = g_texts[37];
const std::string& friendlist_full2 = g_texts[38];
const std::string& unable_to_delete_friend = g_texts[39];
const std::string& unable_to_delete_ignore = g_texts[40];
const std::string& unable_to_send_message_busy = g_texts[41];
const std::string& unable_to_send_message_unavailable1 = g_texts[42];
const std::string& unable_to_send_message_unavailable2 = g_texts[43];
const std::string& unable_to_send_message_password_a = g_texts[44];
const std::string& unable_to_send_message_password_b = g_texts[45];
const std::string& unable_to_send_message_quickchat = g_texts[46];
const std::string& unable_to_send_message_notfriend1 = g_texts[47];
const std::string& unable_to_send_message_notfriend2 = g_texts[48];
const std::string& snapshot_buffer_empty1 = g_texts[49];
const std::string& snapshot_buffer_empty2 = g_texts[50];
const std::string& namedialog_notfound = g_texts[51];
const std::string& no_name_playername = g_texts[52];
const std::string& chat_disabled = g_texts[53];
const std::string& unable_to_send_message_not_in_friendschat = g_texts[54];
const std::string& unable_to_send_message_friendschat_too_low_rank = g_texts[55];
const std::string& unable_to_send_message_friendschat_error = g_texts[56];
const std::string& friend_chat_still_in_channel = g_texts[57];
const std::string& friend_chat_not_in_channel = g_texts[58];
const std::string& friend_chat_attempting_join = g_texts[59];
const std::string& friend_chat_sending_leave_req = g_texts[60];
const std::string& friend_chat_join_in_progress = g_texts[61];
const std::string& friend_chat_leave_in_progress = g_texts[62];
const std::string& friend_chat_invalid_name = g_texts[63];
const std::string& friend_chat_not_available = g_texts[64];
const std::string& friend_chat_join_success_a = g_texts[65];
const std::string& friend_chat_join_success_b = g_texts[66];
const std::string& friend_chat_join_error = g_texts[67];
const std::string& friend_chat_join_attackblocked = g_texts[68];
const std::string& friend_chat_join_notexist = g_texts[69];
const std::string& friend_chat_join_roomfull = g_texts[70];
const std::string& friend_chat_join_lowrank = g_texts[71];
const std::string& friend_chat_join_banned = g_texts[72];
const std::string& friend_chat_join_ignorelist = g_texts[73];
const std::string& friend_chat_user_joined = g_texts[74];
const std::string& friend_chat_user_left = g_texts[75];
const std::string& friend_chat_user_kicked = g_texts[76];
const std::string& friend_chat_leave_kicked = g_texts[77];
const std::string& friend_chat_leave_removed = g_texts[78];
const std::string& friend_chat_leave_default = g_texts[79];
const std::string& friend_chat_enabled_a = g_texts[80];
const std::string& friend_chat_enabled_b = g_texts[81];
const std::string& friend_chat_disabled = g_texts[82];
const std::string& friend_chat_kick_low_rank = g_texts[83];
const std::string& friend_chat_kick_user_higher = g_texts[84];
const std::string& friend_chat_kick_not_found = g_texts[85];
const std::string& friend_chat_kick_success = g_texts[86];
const std::string& friend_chat_kick_success_reset = g_texts[87];
const std::string& unable_to_send_message_clanchat_error = g_texts[88];
const std::string& unable_to_send_message_clanchat_too_low_rank = g_texts[89];
const std::string& loading = g_texts[90];
const std::string& conlost = g_texts[91];
const std::string& attempt_to_reestablish = g_texts[92];
const std::string& mainloadjc = g_texts[93];
const std::string& mainload0 = g_texts[94];
const std::string& mainload20 = g_texts[95];
const std::string& mainload30 = g_texts[96];
const std::string& mainload40 = g_texts[97];
const std::string& mainload40b = g_texts[98];
const std::string& mainload45 = g_texts[99];
const std::string& mainload50 = g_texts[100];
const std::string& mainload50b = g_texts[101];
const std::string& mainload60 = g_texts[102];
const std::string& mainload60b = g_texts[103];
const std::string& mainload70 = g_texts[104];
const std::string& mainload70b = g_texts[105];
const std::string& mainload80 = g_texts[106];
const std::string& mainload80b = g_texts[107];
const std::string& mainload85 = g_texts[108];
const std::string& mainload85b = g_texts[109];
const std::string& mainload90 = g_texts[110];
const std::string& mainload90b = g_texts[111];
const std::string& mainload110 = g_texts[112];
const std::string& mainload120 = g_texts[113];
const std::string& mainload120b = g_texts[114];
const std::string& mainload130 = g_texts[115];
const std::string& mainload130b = g_texts[116];
const std::string& mainload140 = g_texts[117];
const std::string& mainload140b = g_texts[118];
const std::string& visitSupportPage = g_texts[119];
const std::string& recoverAccount = g_texts[120];
const std::string& appealPage = g_texts[121];
const std::string& login_totp_length_a = g_texts[122];
const std::string& login_totp_length_b = g_texts[123];
const std::string& login_totp_length_c = g_texts[124];
const std::string& loginhop_a = g_texts[125];
const std::string& loginhop_b = g_texts[126];
const std::string& loginhop_c = g_texts[127];
const std::string& loginm3_a = g_texts[128];
const std::string& loginm3_b = g_texts[129];
const std::string& loginm3_c = g_texts[130];
const std::string& loginm2_a = g_texts[131];
const std::string& loginm2_b = g_texts[132];
const std::string& loginm2_c = g_texts[133];
const std::string& loading_badjavcfg = g_texts[134];
const std::string& loading_nojavcfg = g_texts[135];
const std::string& loginm1_a = g_texts[136];
const std::string& loginm1_b = g_texts[137];
const std::string& loginm1_c = g_texts[138];
const std::string& login3_a = g_texts[139];
const std::string& login3_b = g_texts[140];
const std::string& login3_c = g_texts[141];
const std::string& login4_a = g_texts[142];
const std::string& login4_b = g_texts[143];
const std::string& login4_c = g_texts[144];
const std::string& login5_a = g_texts[145];
const std::string& login5_b = g_texts[146];
const std::string& login5_c = g_texts[147];
const std::string& login6_a = g_texts[148];
const std::string& login6_b = g_texts[149];
const std::string& login6_c = g_texts[150];
const std::string& login7_a = g_texts[151];
const std::string& login7_b = g_texts[152];
const std::string& login7_c = g_texts[153];
const std::string& login8_a = g_texts[154];
const std::string& login8_b = g_texts[155];
const std::string& login8_c = g_texts[156];
const std::string& login9_a = g_texts[157];
const std::string& login9_b = g_texts[158];
const std::string& login9_c = g_texts[159];
const std::string& login10_a = g_texts[160];
const std::string& login10_b = g_texts[161];
const std::string& login10_c = g_texts[162];
const std::string& login11_a = g_texts[163];
const std::string& login11_b = g_texts[164];
const std::string& login11_c = g_texts[165];
const std::string& login12_a = g_texts[166];
const std::string& login12_b = g_texts[167];
const std::string& login12_c = g_texts[168];
const std::string& login13_a = g_texts[169];
const std::string& login13_b = g_texts[170];
const std::string& login13_c = g_texts[171];
const std::string& login14_a = g_texts[172];
const std::string& login14_b = g_texts[173];
const std::string& login14_c = g_texts[174];
const std::string& login16_a = g_texts[175];
const std::string& login16_b = g_texts[176];
const std::string& login16_c = g_texts[177];
const std::string& login17_a = g_texts[178];
const std::string& login17_b = g_texts[179];
const std::string& login17_c = g_texts[180];
const std::string& login18_a = g_texts[181];
const std::string& login18_b = g_texts[182];
const std::string& login18_c = g_texts[183];
const std::string& login19_a = g_texts[184];
const std::string& login19_b = g_texts[185];
const std::string& login19_c = g_texts[186];
const std::string& login20_a = g_texts[187];
const std::string& login20_b = g_texts[188];
const std::string& login20_c = g_texts[189];
const std::string& login22_a = g_texts[190];
const std::string& login22_b = g_texts[191];
const std::string& login22_c = g_texts[192];
const std::string& login23_a = g_texts[193];
const std::string& login23_b = g_texts[194];
const std::string& login23_c = g_texts[195];
const std::string& login24_a = g_texts[196];
const std::string& login24_b = g_texts[197];
const std::string& login24_c = g_texts[198];
const std::string& login25_a = g_texts[199];
const std::string& login25_b = g_texts[200];
const std::string& login25_c = g_texts[201];
const std::string& login26_a = g_texts[202];
const std::string& login26_b = g_texts[203];
const std::string& login26_c = g_texts[204];
const std::string& login27_a = g_texts[205];
const std::string& login27_b = g_texts[206];
const std::string& login27_c = g_texts[207];
const std::string& login28_a = g_texts[208];
const std::string& login28_b = g_texts[209];
const std::string& login28_c = g_texts[210];
const std::string& login29_a = g_texts[211];
const std::string& login29_b = g_texts[212];
const std::string& login29_c = g_texts[213];
const std::string& login31_a = g_texts[214];
const std::string& login31_b = g_texts[215];
const std::string& login31_c = g_texts[216];
const std::string& login32_a = g_texts[217];
const std::string& login32_b = g_texts[218];
const std::string& login32_c = g_texts[219];
const std::string& login37_a = g_texts[220];
const std::string& login37_b = g_texts[221];
const std::string& login37_c = g_texts[222];
const std::string& login38_a = g_texts[223];
const std::string& login38_b = g_texts[224];
const std::string& login38_c = g_texts[225];
const std::string& login55_a = g_texts[226];
const std::string& login55_b = g_texts[227];
const std::string& login55_c = g_texts[228];
const std::string& login55_terms = g_texts[229];
const std::string& login56_a = g_texts[230];
const std::string& login56_b = g_texts[231];
const std::string& login56_c = g_texts[232];
const std::string& login57_a = g_texts[233];
const std::string& login57_b = g_texts[234];
const std::string& login57_c = g_texts[235];
const std::string& login62_a = g_texts[236];
const std::string& login62_b = g_texts[237];
const std::string& login62_c = g_texts[238];
const std::string& login63_a = g_texts[239];
const std::string& login63_b = g_texts[240];
const std::string& login63_c = g_texts[241];
const std::string& login65_a = g_texts[242];
const std::string& login65_b = g_texts[243];
const std::string& login65_c = g_texts[244];
const std::string& login66_a = g_texts[245];
const std::string& login66_b = g_texts[246];
const std::string& login66_c = g_texts[247];
const std::string& update_app_button = g_texts[248];
const std::string& loginmis_a = g_texts[249];
const std::string& loginmis_b = g_texts[250];
const std::string& loginmis_c = g_texts[251];
const std::string& loginTokenCancelled_a = g_texts[252];
const std::string& loginTokenCancelled_b = g_texts[253];
const std::string& loginTokenCancelled_c = g_texts[254];
const std::string& loginDevFileNotFound_a = g_texts[255];
const std::string& loginDevFileNotFound_b = g_texts[256];
const std::string& loginDevFileNotFound_c = g_texts[257];
const std::string& snapshot_pleaseclose1 = g_texts[258];
const std::string& snapshot_pleaseclose2 = g_texts[259];
const std::string& systemupdate = g_texts[260];
const std::string& tradereq = g_texts[261];
const std::string& duelreq = g_texts[262];
const std::string& friendlogin = g_texts[263];
const std::string& friendlogout = g_texts[264];
const std::string& unabletofind = g_texts[265];
const std::string& entermessage = g_texts[266];
const std::string& use = g_texts[267];
const std::string& examine = g_texts[268];
const std::string& attack = g_texts[269];
const std::string& chooseoption = g_texts[270];
const std::string& moreoptions = g_texts[271];
const std::string& walkhere = g_texts[272];
const std::string& toggletilemark = g_texts[273];
const std::string& level = g_texts[274];
const std::string& skill = g_texts[275];
const std::string& pleasewait = g_texts[276];
const std::string& close = g_texts[277];
const std::string& world_transfer_pending = g_texts[278];
const std::string& miniseperator = g_texts[279];
const std::string& million = g_texts[280];
const std::string& million_short = g_texts[281];
const std::string& thousand = g_texts[282];
const std::string& thousand_short = g_texts[283];
const std::string& friend_loading = g_texts[284];
const std::string& ignore_loading = g_texts[285];
const std::string& friend_connecting = g_texts[286];
const std::string& friend_connecting2 = g_texts[287];
const std::string& friend_connecting3 = g_texts[288];
const std::string& offline = g_texts[289];
const std::string& world = g_texts[290];
const std::string& classicworld = g_texts[291];
const std::string& remove = g_texts[292];
const std::string& message = g_texts[293];
const std::string& reportabuse = g_texts[294];
const std::string& addignore = g_texts[295];
const std::string& addfriend = g_texts[296];
const std::string& accepttrade = g_texts[297];
const std::string& acceptchal = g_texts[298];
const std::string& enterfriend_add = g_texts[299];
const std::string& enterfriend_del = g_texts[300];
const std::string& enterignore_add = g_texts[301];
const std::string& enterignore_del = g_texts[302];
const std::string& muteon = g_texts[303];
const std::string& muteoff = g_texts[304];
const std::string& enteramount = g_texts[305];
const std::string& entername = g_texts[306];
const std::string& enterobjectname = g_texts[307];
const std::string& noobjectfound = g_texts[308];
const std::string& clicktocontinue = g_texts[309];
const std::string& from = g_texts[310];
const std::string& to = g_texts[311];
const std::string& friendlistfull = g_texts[312];
const std::string& friendlistdupe = g_texts[313];
const std::string& ignorelistfull = g_texts[314];
const std::string& ignorelistdupe = g_texts[315];
const std::string& friendcantaddself = g_texts[316];
const std::string& ignorecantaddself = g_texts[317];
const std::string& friendlist_timed_save = g_texts[318];
const std::string& removeignore1 = g_texts[319];
const std::string& removeignore2 = g_texts[320];
const std::string& removefriend1 = g_texts[321];
const std::string& removefriend2 = g_texts[322];
const std::string& chatcol0 = g_texts[323];
const std::string& chatcol1 = g_texts[324];
const std::string& chatcol2 = g_texts[325];
const std::string& chatcol3 = g_texts[326];
const std::string& chatcol4 = g_texts[327];
const std::string& chatcol5 = g_texts[328];
const std::string& chatcol6 = g_texts[329];
const std::string& chatcol7 = g_texts[330];
const std::string& chatcol8 = g_texts[331];
const std::string& chatcol9 = g_texts[332];
const std::string& chatcol10 = g_texts[333];
const std::string& chatcol11 = g_texts[334];
const std::string& chatcol12 = g_texts[335];
const std::string& chatcol13 = g_texts[336];
const std::string& chateffect1 = g_texts[337];
const std::string& chateffect2 = g_texts[338];
const std::string& chateffect3 = g_texts[339];
const std::string& chateffect4 = g_texts[340];
const std::string& chateffect5 = g_texts[341];
const std::string& publicchat = g_texts[342];
const std::string& privatechat = g_texts[343];
const std::string& tradechat = g_texts[344];
const std::string& toggle_on = g_texts[345];
const std::string& toggle_friends = g_texts[346];
const std::string& toggle_off = g_texts[347];
const std::string& toggle_hide = g_texts[348];
const std::string& loading_title = g_texts[349];
const std::string& pleaselogin1 = g_texts[350];
const std::string& pleaselogin2 = g_texts[351];
const std::string& pleaselogin3 = g_texts[352];
const std::string& login_warning_title = g_texts[353];
const std::string& login_warning_pvp1 = g_texts[354];
const std::string& login_warning_pvp2 = g_texts[355];
const std::string& login_warning_pvp3 = g_texts[356];
const std::string& login_warning_high_risk1 = g_texts[357];
const std::string& login_warning_high_risk2 = g_texts[358];
const std::string& login_warning_high_risk3 = g_texts[359];
const std::string& login_warning_high_risk_pvp1 = g_texts[360];
const std::string& login_warning_high_risk_pvp2 = g_texts[361];
const std::string& login_warning_high_risk_pvp3 = g_texts[362];
const std::string& login_notification_nosave1 = g_texts[363];
const std::string& login_notification_nosave2 = g_texts[364];
const std::string& login_notification_nosave3 = g_texts[365];
const std::string& login_enter_pin_title = g_texts[366];
const std::string& login_cant_log_in = g_texts[367];
const std::string& connecting1 = g_texts[368];
const std::string& connecting2 = g_texts[369];
const std::string& connecting3 = g_texts[370];
const std::string& pending_transactions1 = g_texts[371];
const std::string& pending_transactions2 = g_texts[372];
const std::string& pending_transactions3 = g_texts[373];
const std::string& pending_transactions3_default = g_texts[374];
const std::string& applying_pending1 = g_texts[375];
const std::string& applying_pending2 = g_texts[376];
const std::string& applying_pending3 = g_texts[377];
const std::string& applying_pending_success1 = g_texts[378];
const std::string& applying_pending_success2 = g_texts[379];
const std::string& applying_pending_success3 = g_texts[380];
const std::string& applying_pending_failed1 = g_texts[381];
const std::string& applying_pending_failed2 = g_texts[382];
const std::string& applying_pending_failed3 = g_texts[383];
const std::string& apply = g_texts[384];
const std::string& retry = g_texts[385];
const std::string& later = g_texts[386];
const std::string& gamecenter1 = g_texts[387];
const std::string& gamecenter2 = g_texts[388];
const std::string& gamecenter3 = g_texts[389];
const std::string& gamecenterDisabled1 = g_texts[390];
const std::string& gamecenterDisabled2 = g_texts[391];
const std::string& gamecenterDisabled3 = g_texts[392];
const std::string& gamecenterAccessError1 = g_texts[393];
const std::string& gamecenterAccessError2 = g_texts[394];
const std::string& gamecenterAccessError3 = g_texts[395];
const std::string& gamecenterUnderage1 = g_texts[396];
const std::string& gamecenterUnderage2 = g_texts[397];
const std::string& gamecenterUnderage3 = g_texts[398];
const std::string& googlelogin1 = g_texts[399];
const std::string& googlelogin2 = g_texts[400];
const std::string& googlelogin3 = g_texts[401];
const std::string& torvikWeblogin1 = g_texts[402];
const std::string& torvikWeblogin2 = g_texts[403];
const std::string& torvikWeblogin3 = g_texts[404];
const std::string& steamlogin1 = g_texts[405];
const std::string& steamlogin2 = g_texts[406];
const std::string& steamlogin3 = g_texts[407];
const std::string& steamAccountCheck1 = g_texts[408];
const std::string& steamLink1 = g_texts[409];
const std::string& steamLink2 = g_texts[410];
const std::string& steamLinkYesButton = g_texts[411];
const std::string& steamLinkNoButton = g_texts[412];
const std::string& steamLinkYesCaption = g_texts[413];
const std::string& steamLinkNoCaption = g_texts[414];
const std::string& steamLinkConfirmCaption = g_texts[415];
const std::string& steamloginAccessError1 = g_texts[416];
const std::string& steamloginAccessError2 = g_texts[417];
const std::string& steamloginAccessError3 = g_texts[418];
const std::string& steamRequired1 = g_texts[419];
const std::string& steamRequired2 = g_texts[420];
const std::string& steamRequired3 = g_texts[421];
const std::string& googleloginAccessError1 = g_texts[422];
const std::string& googleloginAccessError2 = g_texts[423];
const std::string& googleloginAccessError3 = g_texts[424];
const std::string& open_store1 = g_texts[425];
const std::string& open_store2 = g_texts[426];
const std::string& open_store3 = g_texts[427];
const std::string& server_rebooted1 = g_texts[428];
const std::string& server_rebooted2 = g_texts[429];
const std::string& server_rebooted3 = g_texts[430];
const std::string& server_logoff1 = g_texts[431];
const std::string& server_logoff2 = g_texts[432];
const std::string& server_logoff3 = g_texts[433];
const std::string& usernameprompt = g_texts[434];
const std::string& passwordprompt = g_texts[435];
const std::string& pinprompt = g_texts[436];
const std::string& welcometoveldmoor = g_texts[437];
const std::string& newuser = g_texts[438];
const std::string& existinguser = g_texts[439];
const std::string& loginGameCenter = g_texts[440];
const std::string& loginGooglePlay = g_texts[441];
const std::string& loginSteam = g_texts[442];
const std::string& loginVdAccount = g_texts[443];
const std::string& createAccount = g_texts[444];
const std::string& login = g_texts[445];
const std::string& logoutSSO = g_texts[446];
const std::string& cancel = g_texts[447];
const std::string& rememberUsername = g_texts[448];
const std::string& hideUsername = g_texts[449];
const std::string& fullscreen = g_texts[450];
const std::string& invalidusername_a = g_texts[451];
const std::string& invalidusername_b = g_texts[452];
const std::string& invalidusername_c = g_texts[453];
const std::string& tryagain = g_texts[454];
const std::string& forgotpassword = g_texts[455];
const std::string& forgotpasswordtitle = g_texts[456];
const std::string& recoverprompt = g_texts[457];
const std::string& recover = g_texts[458];
const std::string& back = g_texts[459];
const std::string& loginhelp_password = g_texts[460];
const std::string& loginhelp_other = g_texts[461];
const std::string& loginhelp_generic = g_texts[462];
const std::string& redirect1 = g_texts[463];
const std::string& redirect2 = g_texts[464];
const std::string& redirect3 = g_texts[465];
const std::string& account_appeal_login_a = g_texts[466];
const std::string& account_appeal_login_b = g_texts[467];
const std::string& account_appeal_login_c = g_texts[468];
const std::string& accountappeal_m2_a = g_texts[469];
const std::string& accountappeal_m2_b = g_texts[470];
const std::string& accountappeal_m2_c = g_texts[471];
const std::string& accountappeal_m3_a = g_texts[472];
const std::string& accountappeal_m3_b = g_texts[473];
const std::string& accountappeal_m3_c = g_texts[474];
const std::string& accountappeal_m4_a = g_texts[475];
const std::string& accountappeal_m4_b = g_texts[476];
const std::string& accountappeal_m4_c = g_texts[477];
const std::string& accountappeal_m5_a = g_texts[478];
const std::string& accountappeal_m5_b = g_texts[479];
const std::string& accountappeal_m5_c = g_texts[480];
const std::string& accountappeal_m6_a = g_texts[481];
const std::string& accountappeal_m6_b = g_texts[482];
const std::string& accountappeal_m6_c = g_texts[483];
const std::string& accountappeal_m7_a = g_texts[484];
const std::string& accountappeal_m7_b = g_texts[485];
const std::string& accountappeal_m7_c = g_texts[486];
const std::string& dateOfBirthNotSet1 = g_texts[487];
const std::string& dateOfBirthNotSet2 = g_texts[488];
const std::string& dateOfBirthNotSet3 = g_texts[489];
const std::string& setDateOfBirth = g_texts[490];
const std::string& dateOfBirthPending1 = g_texts[491];
const std::string& dateOfBirthPending2 = g_texts[492];
const std::string& dateOfBirthPending3 = g_texts[493];
const std::string& dobPrompt1 = g_texts[494];
const std::string& dobPrompt2 = g_texts[495];
const std::string& dobPrompt3 = g_texts[496];
const std::string& updatingDob1 = g_texts[497];
const std::string& updatingDob2 = g_texts[498];
const std::string& updatingDob3 = g_texts[499];
const std::string& dobGenericError1 = g_texts[500];
const std::string& dobGenericError2 = g_texts[501];
const std::string& dobGenericError3 = g_texts[502];
const std::string& dobDateFormatError1 = g_texts[503];
const std::string& dobDateFormatError2 = g_texts[504];
const std::string& dobDateFormatError3 = g_texts[505];
const std::string& dobDateCharactersMissingError1 = g_texts[506];
const std::string& dobDateCharactersMissingError2 = g_texts[507];
const std::string& dobDateCharactersMissingError3 = g_texts[508];
const std::string& dobPlayerNotOldEnoughError1 = g_texts[509];
const std::string& dobPlayerNotOldEnoughError2 = g_texts[510];
const std::string& dobPlayerNotOldEnoughError3 = g_texts[511];
const std::string& selectaworld = g_texts[512];
const std::string& membersonlyworld = g_texts[513];
const std::string& freeworld = g_texts[514];
const std::string& sl_world = g_texts[515];
const std::string& sl_players = g_texts[516];
const std::string& sl_location = g_texts[517];
const std::string& sl_type = g_texts[518];
const std::string& offlineworld = g_texts[519];
const std::string& fullworld = g_texts[520];
const std::string& loadingdotdotdot = g_texts[521];
const std::string& clicktoswitch = g_texts[522];
const std::string& setDefaultWorld = g_texts[523];
const std::string& currentDefaultWorld = g_texts[524];
const std::string& noDefaultWorld = g_texts[525];
const std::string& copyright = g_texts[526];
const std::string& termsAndConditions = g_texts[527];
const std::string& privacyPolicy = g_texts[528];
const std::string& softwareLicenceMobile = g_texts[529];
const std::string& gameSubjectToMobile = g_texts[530];
const std::string& gameSubjectToDesktop = g_texts[531];
const std::string& clicktoswitch_mobile = g_texts[532];
const std::string& termsAndPrivacy1 = g_texts[533];
const std::string& termsAndPrivacy2 = g_texts[534];
const std::string& termsAndPrivacy3 = g_texts[535];
const std::string& termsAndPrivacy4 = g_texts[536];
const std::string& termsAndPrivacyDeclined1 = g_texts[537];
const std::string& termsAndPrivacyDeclined2 = g_texts[538];
const std::string& termsAndConditionsUrl = g_texts[539];
const std::string& privacyPolicyUrl = g_texts[540];
const std::string& eulaUrl = g_texts[541];
const std::string& iosDataDownloadPrompt1 = g_texts[542];
const std::string& iosDataDownloadPrompt2 = g_texts[543];
const std::string& iosDataDownloadPrompt3 = g_texts[544];
const std::string& iosDataDownloadPrompt4 = g_texts[545];
const std::string& accept = g_texts[546];
const std::string& decline = g_texts[547];
const std::string& downloadLauncher = g_texts[548];
const std::string& torvikLauncherUrl = g_texts[549];
const std::string& cantLoginArticleUrl = g_texts[550];

namespace triple {
const TextTriple you_cant_report_staff_for_impersonation = {g_texts[16], g_texts[17], g_texts[18]};
const TextTriple login_totp_length = {g_texts[122], g_texts[123], g_texts[124]};
const TextTriple loginhop = {g_texts[125], g_texts[126], g_texts[127]};
const TextTriple loginm3 = {g_texts[128], g_texts[129], g_texts[130]};
const TextTriple loginm2 = {g_texts[131], g_texts[132], g_texts[133]};
const TextTriple loginm1 = {g_texts[136], g_texts[137], g_texts[138]};
const TextTriple login3 = {g_texts[139], g_texts[140], g_texts[141]};
const TextTriple login4 = {g_texts[142], g_texts[143], g_texts[144]};
const TextTriple login5 = {g_texts[145], g_texts[146], g_texts[147]};
const TextTriple login6 = {g_texts[148], g_texts[149], g_texts[150]};
const TextTriple login7 = {g_texts[151], g_texts[152], g_texts[153]};
const TextTriple login8 = {g_texts[154], g_texts[155], g_texts[156]};
const TextTriple login9 = {g_texts[157], g_texts[158], g_texts[159]};
const TextTriple login10 = {g_texts[160], g_texts[161], g_texts[162]};
const TextTriple login11 = {g_texts[163], g_texts[164], g_texts[165]};
const TextTriple login12 = {g_texts[166], g_texts[167], g_texts[168]};
const TextTriple login13 = {g_texts[169], g_texts[170], g_texts[171]};
const TextTriple login14 = {g_texts[172], g_texts[173], g_texts[174]};
const TextTriple login16 = {g_texts[175], g_texts[176], g_texts[177]};
const TextTriple login17 = {g_texts[178], g_texts[179], g_texts[180]};
const TextTriple login18 = {g_texts[181], g_texts[182], g_texts[183]};
const TextTriple login19 = {g_texts[184], g_texts[185], g_texts[186]};
const TextTriple login20 = {g_texts[187], g_texts[188], g_texts[189]};
const TextTriple login22 = {g_texts[190], g_texts[191], g_texts[192]};
const TextTriple login23 = {g_texts[193], g_texts[194], g_texts[195]};
const TextTriple login24 = {g_texts[196], g_texts[197], g_texts[198]};
const TextTriple login25 = {g_texts[199], g_texts[200], g_texts[201]};
const TextTriple login26 = {g_texts[202], g_texts[203], g_texts[204]};
const TextTriple login27 = {g_texts[205], g_texts[206], g_texts[207]};
const TextTriple login28 = {g_texts[208], g_texts[209], g_texts[210]};
const TextTriple login29 = {g_texts[211], g_texts[212], g_texts[213]};
const TextTriple login31 = {g_texts[214], g_texts[215], g_texts[216]};
const TextTriple login32 = {g_texts[217], g_texts[218], g_texts[219]};
const TextTriple login37 = {g_texts[220], g_texts[221], g_texts[222]};
const TextTriple login38 = {g_texts[223], g_texts[224], g_texts[225]};
const TextTriple login55 = {g_texts[226], g_texts[227], g_texts[228]};
const TextTriple login56 = {g_texts[230], g_texts[231], g_texts[232]};
const TextTriple login57 = {g_texts[233], g_texts[234], g_texts[235]};
const TextTriple login62 = {g_texts[236], g_texts[237], g_texts[238]};
const TextTriple login63 = {g_texts[239], g_texts[240], g_texts[241]};
const TextTriple login65 = {g_texts[242], g_texts[243], g_texts[244]};
const TextTriple login66 = {g_texts[245], g_texts[246], g_texts[247]};
const TextTriple loginmis = {g_texts[249], g_texts[250], g_texts[251]};
const TextTriple loginTokenCancelled = {g_texts[252], g_texts[253], g_texts[254]};
const TextTriple loginDevFileNotFound = {g_texts[255], g_texts[256], g_texts[257]};
const TextTriple chatcol1 = {g_texts[334], g_texts[335], g_texts[336]};
const TextTriple pleaselogin = {g_texts[350], g_texts[351], g_texts[352]};
const TextTriple login_warning_pvp = {g_texts[354], g_texts[355], g_texts[356]};
const TextTriple login_warning_high_risk = {g_texts[357], g_texts[358], g_texts[359]};
const TextTriple login_warning_high_risk_pvp = {g_texts[360], g_texts[361], g_texts[362]};
const TextTriple login_notification_nosave = {g_texts[363], g_texts[364], g_texts[365]};
const TextTriple connecting = {g_texts[368], g_texts[369], g_texts[370]};
const TextTriple pending_transactions = {g_texts[371], g_texts[372], g_texts[373]};
const TextTriple applying_pending = {g_texts[375], g_texts[376], g_texts[377]};
const TextTriple applying_pending_success = {g_texts[378], g_texts[379], g_texts[380]};
const TextTriple applying_pending_failed = {g_texts[381], g_texts[382], g_texts[383]};
const TextTriple gamecenter = {g_texts[387], g_texts[388], g_texts[389]};
const TextTriple gamecenterDisabled = {g_texts[390], g_texts[391], g_texts[392]};
const TextTriple gamecenterAccessError = {g_texts[393], g_texts[394], g_texts[395]};
const TextTriple gamecenterUnderage = {g_texts[396], g_texts[397], g_texts[398]};
const TextTriple googlelogin = {g_texts[399], g_texts[400], g_texts[401]};
const TextTriple torvikWeblogin = {g_texts[402], g_texts[403], g_texts[404]};
const TextTriple steamlogin = {g_texts[405], g_texts[406], g_texts[407]};
const TextTriple steamloginAccessError = {g_texts[416], g_texts[417], g_texts[418]};
const TextTriple steamRequired = {g_texts[419], g_texts[420], g_texts[421]};
const TextTriple googleloginAccessError = {g_texts[422], g_texts[423], g_texts[424]};
const TextTriple open_store = {g_texts[425], g_texts[426], g_texts[427]};
const TextTriple server_rebooted = {g_texts[428], g_texts[429], g_texts[430]};
const TextTriple server_logoff = {g_texts[431], g_texts[432], g_texts[433]};
const TextTriple invalidusername = {g_texts[451], g_texts[452], g_texts[453]};
const TextTriple redirect = {g_texts[463], g_texts[464], g_texts[465]};
const TextTriple account_appeal_login = {g_texts[466], g_texts[467], g_texts[468]};
const TextTriple accountappeal_m2 = {g_texts[469], g_texts[470], g_texts[471]};
const TextTriple accountappeal_m3 = {g_texts[472], g_texts[473], g_texts[474]};
const TextTriple accountappeal_m4 = {g_texts[475], g_texts[476], g_texts[477]};
const TextTriple accountappeal_m5 = {g_texts[478], g_texts[479], g_texts[480]};
const TextTriple accountappeal_m6 = {g_texts[481], g_texts[482], g_texts[483]};
const TextTriple accountappeal_m7 = {g_texts[484], g_texts[485], g_texts[486]};
const TextTriple dateOfBirthNotSet = {g_texts[487], g_texts[488], g_texts[489]};
const TextTriple dateOfBirthPending = {g_texts[491], g_texts[492], g_texts[493]};
const TextTriple dobPrompt = {g_texts[494], g_texts[495], g_texts[496]};
const TextTriple updatingDob = {g_texts[497], g_texts[498], g_texts[499]};
const TextTriple dobGenericError = {g_texts[500], g_texts[501], g_texts[502]};
const TextTriple dobDateFormatError = {g_texts[503], g_texts[504], g_texts[505]};
const TextTriple dobDateCharactersMissingError = {g_texts[506], g_texts[507], g_texts[508]};
const TextTriple dobPlayerNotOldEnoughError = {g_texts[509], g_texts[510], g_texts[511]};
}  // namespace triple

}  // namespace tvk::quellmark::constants::text
