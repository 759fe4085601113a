<?php
// The demo's own login in front of its staff page: the right password puts a flag in the session, which the
// page's change condition reads; logging out takes the flag away and the page is read-only again. The Tabulon
// object never sees the password: it takes the site's word, as it would on a real site.
$hash = trim((string)@file_get_contents(__DIR__ . '/../staff-password.hash'));
$posted = isset($_SERVER['REQUEST_METHOD']) && $_SERVER['REQUEST_METHOD'] === 'POST';
// A session only for a visitor who logs in or already has one: the anonymous page stays without a cookie.
if (isset($_COOKIE[session_name()]) || $posted && isset($_POST['demo_login'])) {
    session_start();
}
$message = '';
if ($posted && isset($_POST['demo_login'])) {
    if ($hash !== '' && password_verify(isset($_POST['password']) ? (string)$_POST['password'] : '', $hash)) {
        session_regenerate_id(true);
        $_SESSION['tabulon_demo_staff'] = true;
        header('Location: staff.php', true, 303);
        exit;
    }
    $message = ' <strong role="alert">That is not the staff password.</strong>';
}
if ($posted && isset($_POST['demo_logout']) && session_status() === PHP_SESSION_ACTIVE) {
    unset($_SESSION['tabulon_demo_staff']);
    session_regenerate_id(true);
    header('Location: staff.php', true, 303);
    exit;
}

$bar = empty($_SESSION['tabulon_demo_staff'])
    ? '<form method="post" action="staff.php" class="demo-login"><label>Staff password <input type="password"'
      . ' name="password" autocomplete="current-password"></label> <button type="submit" name="demo_login" value="1">'
      . 'Log in</button>' . $message . '</form>'
    : '<form method="post" action="staff.php" class="demo-login">Logged in as staff. <button type="submit"'
      . ' name="demo_logout" value="1">Log out</button></form>';
ob_start();
include __DIR__ . '/staff-page.php';
echo preg_replace('/<body[^>]*>/', '$0' . "\r\n" . $bar, ob_get_clean(), 1);
